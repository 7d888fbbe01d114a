/*
 * Tests a queue that hands messages from several threads to a worker blocked in wait(). A wait
 * ends in one of three ways: with a message, with false once the queue has quit and is empty, or
 * with false on a stop request. BlockedWorker supplies the thread for the wake-up tests: they
 * first confirm that it is blocked, then act on the queue, then ask for what wait() returned.
 */
#include "platform/ThreadMessageQueue.h"

#include <gtest/gtest.h>
#include <testsupport/WaitUntil.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace platform {
namespace {

using testsupport::kGenerousWait;
using testsupport::waitUntil;

// A worker blocked in wait() before the test wakes it; what the wait returned arrives through
// the future, so a wake that never comes fails the test instead of hanging it.
class BlockedWorker {
public:
    BlockedWorker(ThreadMessageQueue& queue, std::stop_token stop = {})
        : queue_(queue), thread_([this, &queue, stop] {
              ThreadMessage message;
              result_.set_value(queue.wait(message, stop));
          }) {}
    // result() empties the future, so valid() is checked before asking whether the wait has ended.
    // Without the quit, the join below could hang after a failed test.
    ~BlockedWorker() {
        // After a failed expectation the thread may still wait: quitting lets it end.
        if (returned_.valid() &&
            returned_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            queue_.postQuit();
        thread_.join();
    }
    // Waits until the queue itself counts one waiter. Without this step the wake could come before
    // the wait and the test would prove nothing. It assumes one worker for each queue.
    bool blocked() {
        return waitUntil([&] { return queue_.waiting() == 1; });
    }
    bool woken() { return returned_.wait_for(kGenerousWait) == std::future_status::ready; }
    // Call it once, and after woken(): get() blocks until there is a value and leaves the future
    // empty.
    bool result() { return returned_.get(); }

private:
    ThreadMessageQueue& queue_;
    std::promise<bool> result_;
    std::future<bool> returned_ = result_.get_future();
    // Declared last, because the thread starts in the constructor and uses the promise at once;
    // members are initialised in the order of declaration.
    std::thread thread_;
};

TEST(ThreadMessageQueueTest, MessagesFromSeveralThreadsKeepEachPostersOrder) {
    ThreadMessageQueue queue;
    constexpr int kPerThread = 2000;
    // Declared after the queue, so the threads are joined before the queue is destroyed, even when
    // an assertion leaves the test early.
    std::vector<std::jthread> posters;
    for (WPARAM poster = 0; poster < 4; ++poster)
        posters.emplace_back([&queue, poster] {
            for (LPARAM i = 0; i < kPerThread; ++i) queue.post(WM_USER, poster, i);
        });
    std::vector<LPARAM> next(4, 0);
    ThreadMessage message;
    for (int taken = 0; taken < 4 * kPerThread; ++taken) {
        ASSERT_TRUE(queue.wait(message));
        // wParam names the poster and lParam is its running count. Only the order within one
        // poster is fixed, so each has its own expected value.
        ASSERT_EQ(message.lParam, next[message.wParam]) << "poster " << message.wParam;
        ++next[message.wParam];
    }
    EXPECT_EQ(queue.size(), 0u);
}

TEST(ThreadMessageQueueTest, QuitLetsEarlierMessagesThroughThenEndsEveryWait) {
    ThreadMessageQueue queue;
    ASSERT_TRUE(queue.post(WM_USER + 1, 7, 8));
    queue.postQuit();
    EXPECT_FALSE(queue.post(WM_USER + 2)) << "a quit queue takes nothing more";
    ThreadMessage message;
    ASSERT_TRUE(queue.wait(message));
    EXPECT_EQ(message.message, WM_USER + 1);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.lParam, 8);
    EXPECT_FALSE(queue.wait(message));
    // Asked twice because quitting is a lasting state, not an entry that the first wait uses up.
    EXPECT_FALSE(queue.wait(message));
    EXPECT_TRUE(queue.isQuit());
}

TEST(ThreadMessageQueueTest, QuitFromAnotherThreadWakesABlockedWorker) {
    ThreadMessageQueue queue;
    BlockedWorker worker(queue);
    ASSERT_TRUE(worker.blocked());
    queue.postQuit();
    ASSERT_TRUE(worker.woken());
    EXPECT_FALSE(worker.result());
}

TEST(ThreadMessageQueueTest, PostFromAnotherThreadWakesABlockedWorker) {
    ThreadMessageQueue queue;
    BlockedWorker worker(queue);
    ASSERT_TRUE(worker.blocked());
    queue.post(WM_USER);
    ASSERT_TRUE(worker.woken());
    EXPECT_TRUE(worker.result());
    EXPECT_EQ(queue.size(), 0u);
}

TEST(ThreadMessageQueueTest, StopRequestEndsTheWaitWithNothingTaken) {
    ThreadMessageQueue queue;
    std::stop_source stop;
    {
        BlockedWorker worker(queue, stop.get_token());
        ASSERT_TRUE(worker.blocked());
        stop.request_stop();
        ASSERT_TRUE(worker.woken());
        EXPECT_FALSE(worker.result());
    }
    // A stopped wait leaves queued messages alone.
    queue.post(WM_USER);
    ThreadMessage message;
    // The token is already stopped and a message is ready: the stop wins, and the message stays in
    // the queue.
    EXPECT_FALSE(queue.wait(message, stop.get_token()));
    EXPECT_EQ(queue.size(), 1u);
}

TEST(ThreadMessageQueueTest, PeekTakesWithoutWaiting) {
    ThreadMessageQueue queue;
    EXPECT_FALSE(queue.peek());
    queue.post(WM_USER, 1);
    auto message = queue.peek();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->wParam, 1u);
    EXPECT_FALSE(queue.peek());
}

} // namespace
} // namespace platform
