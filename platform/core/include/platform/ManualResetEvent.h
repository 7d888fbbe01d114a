#pragma once
// Stand-in for a manual-reset Win32 event: once set it stays set, releasing every waiter,
// until reset.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void set();
    void reset();
    bool isSet() const;
    void wait();
    // True when the event is set within the timeout (WAIT_OBJECT_0), false on a time-out.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_; // guarded by mutex_
};

} // namespace platform
