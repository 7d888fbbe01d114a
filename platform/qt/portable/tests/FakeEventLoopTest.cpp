/*
 * Checks the event loop that the other tests rely on: posted tasks, timers on a simulated clock,
 * and descriptor watches. Tasks run when the loop is told to run them, and timers fire as
 * advanceBy carries the clock over their deadlines, so the expected times are exact. Descriptor
 * events come from a real pipe.
 */
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using platform::FakeEventLoop;

TEST(FakeEventLoop, RunsPostedTasksInOrderIncludingThoseTheyPost) {
    FakeEventLoop loop;
    std::string trace;
    loop.post([&] {
        trace += "a";
        loop.post([&] { trace += "c"; });
    });
    loop.post([&] { trace += "b"; });
    EXPECT_EQ(trace, "");
    // The count is 3, not 2: the task posted while the loop was draining runs in the same call,
    // behind "b".
    EXPECT_EQ(loop.runPending(), 3u);
    EXPECT_EQ(trace, "abc");
}

TEST(FakeEventLoop, TimersFireAtTheirDeadlinesInOrder) {
    FakeEventLoop loop;
    std::string trace;
    auto fast =
        loop.createTimer([&] { trace += "f" + std::to_string(loop.clock().nowMs()) + " "; });
    auto slow =
        loop.createTimer([&] { trace += "s" + std::to_string(loop.clock().nowMs()) + " "; });
    fast->start(200);
    slow->start(500);
    loop.advanceBy(1000);
    // Each callback sees the clock at its own deadline, not at the end of the advance. Both timers
    // are due at 1000, and the one started first fires first.
    EXPECT_EQ(trace, "f200 f400 s500 f600 f800 f1000 s1000 ");
    EXPECT_EQ(loop.clock().nowMs(), 1000u);
}

TEST(FakeEventLoop, RestartMovesTheDeadlineAndStopEndsIt) {
    FakeEventLoop loop;
    int fired = 0;
    auto timer = loop.createTimer([&] { ++fired; });
    timer->start(5000);
    loop.advanceBy(4000);
    timer->start(5000); // restarted: next firing at 9000
    // Stops at 8999, one short of the new deadline. The old deadline of 5000 has passed without a
    // firing.
    loop.advanceBy(4999);
    EXPECT_EQ(fired, 0);
    loop.advanceBy(1);
    EXPECT_EQ(fired, 1);
    timer->stop();
    loop.advanceBy(60000);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(loop.activeTimerCount(), 0u);
}

TEST(FakeEventLoop, TimerMayBeDestroyedInsideItsOwnCallback) {
    FakeEventLoop loop;
    std::unique_ptr<platform::LoopTimer> timer;
    int fired = 0;
    timer = loop.createTimer([&] {
        ++fired;
        // Destroys the timer whose callback is still running. The loop must not touch it
        // afterwards, nor fire it again at 20, 30 and so on.
        timer.reset();
    });
    timer->start(10);
    loop.advanceBy(100);
    EXPECT_EQ(fired, 1);
}

TEST(FakeEventLoop, SleepMovesTheClockWithoutFiring) {
    FakeEventLoop loop;
    int fired = 0;
    auto timer = loop.createTimer([&] { ++fired; });
    timer->start(200);
    // Passes the deadlines at 200 and 400, yet only one firing follows.
    loop.sleep(500);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(loop.clock().nowMs(), 500u);
    loop.pollOnce(0); // the overdue timer fires once, as a coalesced WM_TIMER does
    EXPECT_EQ(fired, 1);
}

TEST(FakeEventLoop, ServesReadableDescriptorsUntilDone) {
    FakeEventLoop loop;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string got;
    auto watch = loop.watchDescriptor(fds[0], platform::WatchKind::Read, [&] {
        char c;
        // Takes one byte for each event, so "xy" needs two events: the descriptor must be reported
        // again while data is left in the pipe.
        if (read(fds[0], &c, 1) == 1) got += c;
    });
    ASSERT_EQ(write(fds[1], "xy", 2), 2);
    EXPECT_TRUE(loop.runUntil([&] { return got.size() == 2; }, 60000));
    EXPECT_EQ(got, "xy");
    watch->setEnabled(false);
    ASSERT_EQ(write(fds[1], "z", 1), 1);
    // The "z" stays unread in the pipe, so the wait can only end by its limit.
    EXPECT_FALSE(loop.runUntil([&] { return got.size() == 3; }, 30));
    close(fds[0]);
    close(fds[1]);
}

TEST(FakeEventLoop, IsTheCurrentLoopOfItsThread) {
    EXPECT_EQ(platform::EventLoop::current(), nullptr);
    {
        FakeEventLoop loop;
        EXPECT_EQ(platform::EventLoop::current(), &loop);
        EXPECT_TRUE(loop.isLoopThread());
    }
    EXPECT_EQ(platform::EventLoop::current(), nullptr);
}
