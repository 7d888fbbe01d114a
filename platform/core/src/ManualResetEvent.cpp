/*
 * Lets threads wait for a flag under mutex_: set wakes all the waiters and the flag stays up until
 * reset.
 */
#include "platform/ManualResetEvent.h"

namespace platform {

void ManualResetEvent::set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void ManualResetEvent::reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool ManualResetEvent::isSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

void ManualResetEvent::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return set_; });
}

bool ManualResetEvent::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // False means the time ran out with the flag still down.
    return changed_.wait_for(lock, timeout, [this] { return set_; });
}

} // namespace platform
