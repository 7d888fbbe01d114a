#pragma once
// An event loop run by hand, for tests of plain classes: posted tasks run on runPending(),
// timers fire when advanceBy() moves the fake clock past their deadline, and descriptor
// watches are served with poll() by pollOnce() and runUntil() (real time, bounded). A
// 30-second watchdog or a 200 ms pacing thus runs in microseconds.
#include "platform/EventLoop.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {

class FakeEventLoop final : public EventLoop {
public:
    FakeEventLoop();
    ~FakeEventLoop() override;

    void post(std::function<void()> task) override;
    std::unique_ptr<LoopTimer> createTimer(std::function<void()> onTimeout) override;
    std::unique_ptr<DescriptorWatch> watchDescriptor(int fd, WatchKind kind,
                                                     std::function<void()> onReady) override;
    const Clock& clock() const override { return clock_; }
    // Moves the fake clock without dispatching anything, as Sleep blocks a thread.
    void sleep(std::uint32_t ms) override { clock_.advance(ms); }
    bool runUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override;
    bool isLoopThread() const override;

    // Runs posted tasks, including those they post, until none is left; returns how many ran.
    std::size_t runPending();
    // Moves the clock by ms, firing every timer that falls due in deadline order at its own
    // time, with the posted tasks run after each firing.
    void advanceBy(std::uint64_t ms);
    // Waits up to timeoutMs of real time for a watched descriptor, serves the ready ones, then
    // runs the posted tasks and the timers due now. Returns true when anything was served.
    bool pollOnce(int timeoutMs);
    FakeClock& fakeClock() { return clock_; }
    // Any thread: posted tasks not yet run.
    std::size_t pendingCount() const;
    std::size_t activeTimerCount() const;

    class Timer;
    class Watch;

private:
    friend class Timer;
    friend class Watch;
    bool fireNextTimerDueBy(std::uint64_t time);
    bool serveWatches(int timeoutMs);

    FakeClock clock_;
    mutable std::mutex queueLock_;
    std::deque<std::function<void()>> queue_;
    std::vector<Timer*> timers_;
    std::vector<Watch*> watches_;
    std::uint64_t timerSequence_ = 0;
    const void* thread_;
};

} // namespace platform
