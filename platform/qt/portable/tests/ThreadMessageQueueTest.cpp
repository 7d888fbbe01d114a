#include "platform/ThreadMessageQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(ThreadMessageQueueTest, MessagesFromSeveralThreadsKeepEachPostersOrder) {
    ThreadMessageQueue queue;
    constexpr int kPerThread = 2000;
    std::vector<std::jthread> posters;
    for (WPARAM poster = 0; poster < 4; ++poster)
        posters.emplace_back([&queue, poster] {
            for (LPARAM i = 0; i < kPerThread; ++i) queue.post(WM_USER, poster, i);
        });
    std::vector<LPARAM> next(4, 0);
    ThreadMessage message;
    for (int taken = 0; taken < 4 * kPerThread; ++taken) {
        ASSERT_TRUE(queue.wait(message));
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
    EXPECT_FALSE(queue.wait(message));
    EXPECT_TRUE(queue.isQuit());
}

TEST(ThreadMessageQueueTest, QuitFromAnotherThreadWakesABlockedWorker) {
    ThreadMessageQueue queue;
    bool result = true;
    std::thread worker([&] {
        ThreadMessage message;
        result = queue.wait(message);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.postQuit();
    worker.join();
    EXPECT_FALSE(result);
}

TEST(ThreadMessageQueueTest, StopRequestEndsTheWaitWithNothingTaken) {
    ThreadMessageQueue queue;
    std::stop_source stop;
    bool result = true;
    std::thread worker([&] {
        ThreadMessage message;
        result = queue.wait(message, stop.get_token());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.request_stop();
    worker.join();
    EXPECT_FALSE(result);
    // A stopped wait leaves queued messages alone.
    queue.post(WM_USER);
    ThreadMessage message;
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
