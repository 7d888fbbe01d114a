#pragma once
// A worker thread's message queue (the stand-in for PostThreadMessage and GetMessage): any
// thread posts, the owning worker waits for the next message in posting order. WM_QUIT ends
// the worker's loop; so does a stop request on the wait's stop token. Once the queue has been
// quit it takes nothing more.
#include "platform/WindowMessage.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace platform {

struct ThreadMessage {
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class ThreadMessageQueue {
public:
    ThreadMessageQueue() = default;
    ThreadMessageQueue(const ThreadMessageQueue&) = delete;
    ThreadMessageQueue& operator=(const ThreadMessageQueue&) = delete;

    // Any thread (PostThreadMessage). False once the queue was quit: nothing is queued then.
    bool post(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Any thread (PostQuitMessage from outside): the worker's waits return false once every
    // message posted before it has been taken.
    void postQuit();
    // The owning worker (GetMessage): blocks for the next message. False, with nothing taken,
    // on WM_QUIT or when stop is requested.
    bool wait(ThreadMessage& out, std::stop_token stop = {});
    // The owning worker (PeekMessage with PM_REMOVE): the next message without waiting.
    std::optional<ThreadMessage> peek();

    // Any thread: messages queued and not yet taken.
    std::size_t size() const;
    bool isQuit() const;
    // Any thread: workers blocked in wait() (a sync point for tests).
    std::size_t waiting() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable_any posted_;
    std::deque<ThreadMessage> queue_; // guarded by mutex_
    bool quit_ = false;               // guarded by mutex_
    std::size_t waiting_ = 0;         // guarded by mutex_
};

} // namespace platform
