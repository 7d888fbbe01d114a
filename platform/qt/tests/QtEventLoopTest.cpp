/*
 * Checks how QtEventLoop orders, delivers and drops work: posted messages, timers, tasks from
 * other threads and descriptor notifications. Most tests set work going, pump the loop with
 * runUntil until a condition holds or the limit runs out, then compare what the handlers recorded.
 * Where a further call must not come, the condition is constantly false and the wait just gives it
 * time to show up.
 */
#include "platform/MessageTarget.h"
#include "platform/QtEventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

using namespace platform;

namespace {

constexpr std::uint32_t WM_TEST = WM_USER + 200;

// Writes each message and timer into one string, so a single comparison checks content and order:
// wParam 3 gives "m3 ", timer 17 gives "t17 ".
struct Recorder : MessageTarget {
    using MessageTarget::MessageTarget;
    LRESULT OnMessage(std::uint32_t, WPARAM w, LPARAM) override {
        trace += "m" + std::to_string(w) + " ";
        // Not zero, so the sender's result, which starts at 0, shows that the value came back.
        return 7;
    }
    void OnTimer(std::uintptr_t id) override {
        trace += "t" + std::to_string(id) + " ";
        // Timers repeat until killed; without this the timer set to 20 could write t100 again
        // before the one set to 60 writes t17.
        KillTimer(id);
    }
    std::string trace;
};

} // namespace

TEST(QtEventLoop, DeliversPostedMessagesInOrderAndDropsThoseOfGoneTargets) {
    QtEventLoop loop;
    Recorder target(loop);
    auto gone = std::make_unique<Recorder>(loop);
    WindowHandle goneHandle = gone->handle();
    for (WPARAM i = 0; i < 4; ++i) {
        target.handle().PostMessage(WM_TEST, i);
        goneHandle.PostMessage(WM_TEST, i);
    }
    gone.reset();
    // Each entry is three characters, so four messages make 12.
    EXPECT_TRUE(loop.runUntil([&] { return target.trace.size() >= 12; }, 60000));
    EXPECT_EQ(target.trace, "m0 m1 m2 m3 ");
}

TEST(QtEventLoop, TimersByIdFireOnTheLoopAndStopWhenKilled) {
    QtEventLoop loop;
    Recorder target(loop);
    target.SetTimer(100, 20);
    target.SetTimer(17, 60);
    EXPECT_TRUE(loop.runUntil([&] { return target.trace == "t100 t17 "; }, 60000));
    loop.runUntil([] { return false; }, 100);
    EXPECT_EQ(target.trace, "t100 t17 ");
}

TEST(QtEventLoop, SendFromWorkerRunsTheHandlerOnTheUiThread) {
    QtEventLoop loop;
    Recorder target(loop);
    std::stop_source stop;
    std::atomic<bool> finished{false};
    LRESULT result = 0;
    bool ok = false;
    std::thread worker([&, h = target.handle()] {
        ok = h.sendFromWorker(WM_TEST, 9, 0, stop.get_token(), &result);
        finished = true;
    });
    // The loop has to run before the join: the worker waits for a handler that runs on this
    // thread.
    EXPECT_TRUE(loop.runUntil([&] { return finished.load(); }, 60000));
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(target.trace, "m9 ");
}

// Tasks built on other threads while the loop runs: each task sees its captures and what its
// thread wrote before posting it (under ThreadSanitizer, which cannot see Qt's queue lock, this
// holds only through the hand-over QtEventLoop marks), and each poster's tasks keep their order.
TEST(QtEventLoop, RunsTasksPostedFromOtherThreadsInEachPostersOrder) {
    constexpr int kThreads = 4;
    constexpr int kTasks = 300;
    QtEventLoop loop;
    std::vector<std::vector<int>> written(kThreads, std::vector<int>(kTasks)); // by each poster
    std::vector<std::vector<int>> seen(kThreads);                              // by the loop thread
    std::atomic<int> ran{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i) {
                // Unique to the task: poster 2 writes 22 for i = 5. The vector has no lock, so the
                // task may read it only because post orders the two threads.
                written[t][i] = i * kThreads + t;
                loop.post([&, t, i, text = std::string(64, char('a' + t))] {
                    seen[t].push_back(text == std::string(64, char('a' + t)) ? written[t][i] : -1);
                    ++ran;
                });
            }
        });
    EXPECT_TRUE(loop.runUntil([&] { return ran.load() == kThreads * kTasks; }, 60000));
    for (std::thread& poster : posters) poster.join();
    for (int t = 0; t < kThreads; ++t) {
        std::vector<int> expected(kTasks);
        for (int i = 0; i < kTasks; ++i) expected[i] = i * kThreads + t;
        EXPECT_EQ(seen[t], expected) << "poster " << t;
    }
}

TEST(QtEventLoop, TasksStillQueuedWhenTheLoopGoesAreFreedUnrun) {
    bool ran = false;
    auto capture = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = capture;
    {
        QtEventLoop loop;
        // Moved, not copied, so the test keeps only the weak pointer; once the thread has ended,
        // the queued task is the sole owner.
        std::thread poster([&loop, &ran, capture = std::move(capture)] {
            loop.post([&ran, capture] { ran = true; });
        });
        poster.join();
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired()) << "the task and its captures were not freed";
}

TEST(QtEventLoop, WatchesADescriptorAndStopsWhenTheWatchGoes) {
    QtEventLoop loop;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string got;
    std::unique_ptr<DescriptorWatch> watch;
    watch = loop.watchDescriptor(fds[0], WatchKind::Read, [&] {
        char c;
        if (read(fds[0], &c, 1) == 1) got += c;
        if (got.size() == 2) watch.reset(); // removed inside its own notification
    });
    // Each notification reads one byte, so a and b take two calls and c stays unread, keeping the
    // descriptor readable; a watch still alive would add it during the second wait.
    ASSERT_EQ(write(fds[1], "abc", 3), 3);
    EXPECT_TRUE(loop.runUntil([&] { return got.size() == 2; }, 60000));
    loop.runUntil([] { return false; }, 50);
    EXPECT_EQ(got, "ab");
    close(fds[0]);
    close(fds[1]);
}
