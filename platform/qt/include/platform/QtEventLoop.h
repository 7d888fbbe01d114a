#pragma once
// The EventLoop of a Qt program's UI thread: posted tasks travel as Qt events to a hidden
// object, timers are Qt timers of that object, descriptor watches are QSocketNotifiers. Create
// it on the UI thread after the QApplication and keep it for the program's life.
#include "platform/EventLoop.h"

#include <memory>

namespace platform {

class QtEventLoop final : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;

    void post(std::function<void()> task) override;
    std::unique_ptr<LoopTimer> createTimer(std::function<void()> onTimeout) override;
    std::unique_ptr<DescriptorWatch> watchDescriptor(int fd, WatchKind kind,
                                                     std::function<void()> onReady) override;
    const Clock& clock() const override { return clock_; }
    void sleep(std::uint32_t ms) override;
    bool runUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override;
    bool isLoopThread() const override;

    class Dispatcher;

private:
    SteadyClock clock_;
    std::unique_ptr<Dispatcher> dispatcher_;
};

} // namespace platform
