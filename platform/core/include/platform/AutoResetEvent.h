#pragma once
// Stand-in for an auto-reset Win32 event: set releases one waiter and the event resets as that
// waiter wakes; with nobody waiting it stays set until the next wait takes it.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
public:
    explicit AutoResetEvent(bool initiallySet = false) : set_(initiallySet) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void set();
    void reset();
    void wait();
    // True when this waiter took the event within the timeout, false on a time-out.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_; // guarded by mutex_
};

} // namespace platform
