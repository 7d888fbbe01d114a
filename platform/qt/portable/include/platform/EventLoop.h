#pragma once
// The UI thread's event loop as plain classes see it: posted tasks (the road of PostMessage),
// timers (SetTimer), descriptor watches (the socket notifications) and a clock. QtEventLoop
// runs it on Qt; FakeEventLoop runs it by hand in tests with a fake clock.
#include "platform/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Calls its callback on the loop thread once per interval until stopped. Destroying it stops
// it; it may be destroyed from inside its own callback.
class LoopTimer {
public:
    virtual ~LoopTimer() = default;
    // Starts the period from now; a running timer restarts.
    virtual void start(std::uint32_t intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

enum class WatchKind { Read, Write };

// Level-triggered watch of one descriptor: the callback repeats while the descriptor is ready
// and the watch is enabled. Destroying it removes the watch at once (before the owner closes
// the descriptor); it may be destroyed from inside its own callback.
class DescriptorWatch {
public:
    virtual ~DescriptorWatch() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
};

class EventLoop {
public:
    EventLoop() = default;
    virtual ~EventLoop() = default;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Any thread: runs the task later on the loop thread, after every task posted before it.
    virtual void post(std::function<void()> task) = 0;
    // Loop thread only.
    virtual std::unique_ptr<LoopTimer> createTimer(std::function<void()> onTimeout) = 0;
    virtual std::unique_ptr<DescriptorWatch> watchDescriptor(int fd, WatchKind kind,
                                                             std::function<void()> onReady) = 0;
    virtual const Clock& clock() const = 0;
    // Blocks the loop thread as Sleep does: nothing is dispatched meanwhile.
    virtual void sleep(std::uint32_t ms) = 0;
    // Serves tasks, timers and watches until done() holds or timeoutMs of real time passed
    // (a message-aware wait); returns done().
    virtual bool runUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) = 0;
    virtual bool isLoopThread() const = 0;

    // The loop created on the calling thread (the first one that is still alive), or null.
    static EventLoop* current();
    // current(), which must exist (classes built without a loop argument use it).
    static EventLoop& requireCurrent();

protected:
    // Loops call these from their constructor and destructor.
    void registerAsCurrent();
    void unregisterAsCurrent();
};

} // namespace platform
