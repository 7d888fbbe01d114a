/*
 * Hands messages from posting threads to a reader in first-in, first-out order, either blocking in
 * wait or at once in peek. After postQuit new messages are refused, but wait still hands out the
 * queued ones before it returns false. One mutex guards the queue, the quit flag and the count of
 * waiting threads.
 */
#include "platform/ThreadMessageQueue.h"

namespace platform {

bool ThreadMessageQueue::post(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard guard(mutex_);
        if (quit_) return false;
        queue_.push_back({message, wParam, lParam});
    }
    // Notified after the lock is released, so the woken thread need not block on it.
    posted_.notify_one();
    return true;
}

void ThreadMessageQueue::postQuit() {
    {
        std::lock_guard guard(mutex_);
        quit_ = true;
    }
    posted_.notify_all();
}

bool ThreadMessageQueue::wait(ThreadMessage& out, std::stop_token stop) {
    std::unique_lock guard(mutex_);
    // Counted under the lock the wait gives up only once it sleeps.
    ++waiting_;
    posted_.wait(guard, stop, [this] { return !queue_.empty() || quit_; });
    --waiting_;
    // A stop request wins over queued messages, which stay in the queue.
    if (queue_.empty() || stop.stop_requested()) return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

// Removes the message it returns.
std::optional<ThreadMessage> ThreadMessageQueue::peek() {
    std::lock_guard guard(mutex_);
    if (queue_.empty()) return std::nullopt;
    ThreadMessage message = queue_.front();
    queue_.pop_front();
    return message;
}

std::size_t ThreadMessageQueue::size() const {
    std::lock_guard guard(mutex_);
    return queue_.size();
}

bool ThreadMessageQueue::isQuit() const {
    std::lock_guard guard(mutex_);
    return quit_;
}

std::size_t ThreadMessageQueue::waiting() const {
    std::lock_guard guard(mutex_);
    return waiting_;
}

} // namespace platform
