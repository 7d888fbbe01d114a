/*
 * One flag under a mutex, with a condition variable to sleep on. A successful wait clears the
 * flag, so two set() calls before a wait let just one wait through.
 */
#include "platform/AutoResetEvent.h"

namespace platform {

void AutoResetEvent::set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_one();
}

void AutoResetEvent::reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

void AutoResetEvent::wait() {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakeups and returns at once when set() came first.
    changed_.wait(lock, [this] { return set_; });
    set_ = false;
}

bool AutoResetEvent::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return set_; })) return false;
    set_ = false;
    return true;
}

} // namespace platform
