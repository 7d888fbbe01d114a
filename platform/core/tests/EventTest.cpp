/*
 * Checks the two event types and the thread priority call against real threads. The manual event
 * must stay set until reset, while the automatic one must be used up by a single wait. The
 * priority test works on a thread of its own and confirms that its creator is unaffected.
 */
#include "platform/AutoResetEvent.h"
#include "platform/ManualResetEvent.h"
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

TEST(ManualResetEvent, StaysSetAndReleasesEveryWaiter) {
    platform::ManualResetEvent event;
    EXPECT_FALSE(event.waitFor(1ms));
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            // A thread that gets here after set() passes as well, since the event stays set; the
            // test needs no particular start order.
            event.wait();
            ++released;
        });
    event.set();
    for (auto& waiter : waiters) waiter.join();
    EXPECT_EQ(released, 4);
    EXPECT_TRUE(event.isSet());
    EXPECT_TRUE(event.waitFor(0ms));
    event.reset();
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.waitFor(1ms));
    EXPECT_TRUE(platform::ManualResetEvent(true).waitFor(0ms));
}

TEST(AutoResetEvent, EachSetReleasesExactlyOneWait) {
    platform::AutoResetEvent event;
    event.set();
    event.set(); // no count: two sets before a wait release one wait
    EXPECT_TRUE(event.waitFor(0ms));
    EXPECT_FALSE(event.waitFor(1ms));

    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (event.waitFor(10s)) ++released;
        });
    for (int i = 0; i < 3; ++i) {
        // Wait for the previous waiter to take its set, so no set is merged with another.
        while (released != i) std::this_thread::sleep_for(1ms);
        event.set();
    }
    for (auto& waiter : waiters) waiter.join();
    EXPECT_EQ(released, 3);
    // The three waits used up the three sets, so none is left over.
    EXPECT_FALSE(event.waitFor(1ms));
    event.set();
    // Takes back a set that no wait has used yet.
    event.reset();
    EXPECT_FALSE(event.waitFor(1ms));
}

TEST(AutoResetEvent, TimedWaitEndsOnTime) {
    platform::AutoResetEvent event;
    // The steady clock is not moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.waitFor(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(ThreadPriority, LowersWithNiceAndIdleAndNeverGoesRealTime) {
    const int before = getpriority(PRIO_PROCESS, id_t(gettid()));
    // A separate thread, because a lowered priority may not be raisable again and would stay with
    // the test runner.
    std::thread([] {
        // Lowering is always allowed (unless the thread already runs lower).
        if (getpriority(PRIO_PROCESS, id_t(gettid())) <= 10) {
            EXPECT_TRUE(platform::setCurrentThreadPriority(platform::ThreadPriority::Lowest));
            EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), 10);
        }
        EXPECT_TRUE(platform::setCurrentThreadPriority(platform::ThreadPriority::Idle));
        // Id 0 stands for the calling thread.
        EXPECT_EQ(sched_getscheduler(0), SCHED_IDLE);
        // Raising may be refused without privilege; either way no real-time policy.
        platform::setCurrentThreadPriority(platform::ThreadPriority::TimeCritical);
        const int policy = sched_getscheduler(0);
        EXPECT_NE(policy, SCHED_FIFO);
        EXPECT_NE(policy, SCHED_RR);
    }).join();
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), before) << "other threads keep theirs";
}
