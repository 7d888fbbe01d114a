/*
 * Tests window-style messaging on top of an event loop. A WindowHandle posts into the loop's
 * queue, and the target's OnMessage runs once the loop is served; SendMessage calls the handler at
 * once, and sendFromWorker blocks another thread until the handler has run or can no longer run.
 * Handles may outlive their target, so several tests destroy the target first. Timers are
 * addressed by id and arrive in OnTimer, with times taken from the loop's simulated clock.
 */
#include "platform/FakeEventLoop.h"
#include "platform/MessageTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr std::uint32_t WM_TEST = WM_USER + 100;

struct Recorder : MessageTarget {
    using MessageTarget::MessageTarget;
    LRESULT OnMessage(std::uint32_t msg, WPARAM w, LPARAM l) override {
        messages.push_back({msg, w, l});
        // Doubling wParam gives a result that can only come from the handler: 21 returns 42,
        // whereas a send that reaches nobody returns 0.
        return static_cast<LRESULT>(w) * 2;
    }
    void OnTimer(std::uintptr_t id) override {
        timerLog += std::to_string(id) + "@" + std::to_string(loop().clock().nowMs()) + " ";
        // Has to stay the last statement, because the hook may destroy this object.
        if (onTimer) onTimer(id);
    }
    struct Msg {
        std::uint32_t msg;
        WPARAM w;
        LPARAM l;
    };
    std::vector<Msg> messages;
    std::string timerLog;
    std::function<void(std::uintptr_t)> onTimer;
};

} // namespace

TEST(MessageTarget, PostedMessagesArriveLaterInPostingOrder) {
    FakeEventLoop loop;
    Recorder target(loop);
    WindowHandle h = target.handle();
    // The lParams run from 0 to -4, so a loss of sign on the way through the queue would show.
    for (WPARAM i = 0; i < 5; ++i)
        EXPECT_TRUE(h.PostMessage(WM_TEST, 256 + i, -static_cast<LPARAM>(i)));
    EXPECT_TRUE(target.messages.empty());
    loop.runPending();
    ASSERT_EQ(target.messages.size(), 5u);
    for (WPARAM i = 0; i < 5; ++i) {
        EXPECT_EQ(target.messages[i].msg, WM_TEST);
        EXPECT_EQ(target.messages[i].w, 256 + i);
        EXPECT_EQ(target.messages[i].l, -static_cast<LPARAM>(i));
    }
}

TEST(MessageTarget, MessagesToTwoTargetsKeepOneGlobalOrder) {
    FakeEventLoop loop;
    std::string trace;
    // Two targets write into one shared trace, which makes the order between them visible.
    struct Named : MessageTarget {
        Named(EventLoop& l, std::string& t, char n) : MessageTarget(l), trace(t), name(n) {}
        LRESULT OnMessage(std::uint32_t, WPARAM w, LPARAM) override {
            trace += name + std::to_string(w);
            return 0;
        }
        std::string& trace;
        char name;
    } a(loop, trace, 'a'), b(loop, trace, 'b');
    a.handle().PostMessage(WM_TEST, 1);
    b.handle().PostMessage(WM_TEST, 2);
    a.handle().PostMessage(WM_TEST, 3);
    loop.runPending();
    // Draining one target before the other would give "a1a3b2" instead.
    EXPECT_EQ(trace, "a1b2a3");
}

TEST(MessageTarget, MessagePostedToATargetThatIsGoneIsDropped) {
    FakeEventLoop loop;
    auto target = std::make_unique<Recorder>(loop);
    WindowHandle h = target->handle();
    EXPECT_TRUE(h.PostMessage(WM_TEST, 1, 2)); // queued while alive
    target.reset();                            // gone before delivery
    EXPECT_FALSE(h.isWindow());
    EXPECT_FALSE(h.PostMessage(WM_TEST, 3, 4));
    EXPECT_EQ(h.SendMessage(WM_TEST, 3, 4), 0);
    // The entry stays queued after its target has gone, so it still counts as one task although no
    // handler runs.
    EXPECT_EQ(loop.runPending(), 1u); // runs and finds nobody (ASan watches the access)
    EXPECT_FALSE(WindowHandle().PostMessage(WM_TEST));
}

TEST(MessageTarget, SendMessageIsADirectCall) {
    FakeEventLoop loop;
    Recorder target(loop);
    EXPECT_EQ(target.handle().SendMessage(WM_TEST, 21, 0), 42);
    ASSERT_EQ(target.messages.size(), 1u);
    // Nothing was queued: the handler had already run inside SendMessage.
    EXPECT_EQ(loop.runPending(), 0u);
}

TEST(MessageTarget, PostingFromWorkerThreadsKeepsEachThreadsOrder) {
    FakeEventLoop loop;
    Recorder target(loop);
    WindowHandle h = target.handle();
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([h, t] {
            // The lParam carries the worker's number and the wParam its running count, which lets
            // the check below tell the senders apart.
            for (int i = 0; i < 200; ++i) h.PostMessage(WM_TEST, static_cast<WPARAM>(i), t);
        });
    // All posts are complete before the queue is drained, so a single runPending must deliver 4 x
    // 200 messages.
    for (auto& w : workers) w.join();
    loop.runPending();
    ASSERT_EQ(target.messages.size(), 800u);
    // Holds the count expected next from each worker. Messages of different workers may interleave
    // freely; a gap or swap within one worker fails.
    std::vector<WPARAM> next(4, 0);
    for (const auto& m : target.messages) {
        EXPECT_EQ(m.w, next[static_cast<std::size_t>(m.l)]);
        next[static_cast<std::size_t>(m.l)] = m.w + 1;
    }
}

TEST(MessageTarget, SendFromWorkerWaitsForTheHandlerOnTheLoopThread) {
    FakeEventLoop loop;
    Recorder target(loop);
    std::stop_source stop;
    bool ok = false;
    LRESULT result = 0;
    // The handle is captured by value on the loop thread, before the worker starts.
    std::thread worker([&, h = target.handle()] {
        ok = h.sendFromWorker(WM_TEST, 5, 0, stop.get_token(), &result);
    });
    // The loop has to be served before the join: the worker is waiting for the handler, which runs
    // on this thread.
    ASSERT_TRUE(loop.runUntil([&] { return !target.messages.empty(); }, 60000));
    worker.join();
    // The worker writes ok and result without a lock, so they are read only after the join. The
    // result is 5 x 2.
    EXPECT_TRUE(ok);
    EXPECT_EQ(result, 10);
}

TEST(MessageTarget, SendFromWorkerEndsWhenStopIsRequested) {
    FakeEventLoop loop; // nobody serves it
    Recorder target(loop);
    std::stop_source stop;
    bool ok = true;
    std::thread worker(
        [&, h = target.handle()] { ok = h.sendFromWorker(WM_TEST, 5, 0, stop.get_token()); });
    // The request may come before or during the worker's call; the call must return false either
    // way, with no loop being served.
    stop.request_stop();
    worker.join();
    EXPECT_FALSE(ok);
    loop.runPending(); // the late delivery still finds a live target; harmless
}

TEST(MessageTarget, SendFromWorkerEndsWhenTheTargetGoesBeforeDelivery) {
    FakeEventLoop loop;
    auto target = std::make_unique<Recorder>(loop);
    std::stop_source stop;
    bool ok = true;
    std::thread worker(
        [&, h = target->handle()] { ok = h.sendFromWorker(WM_TEST, 5, 0, stop.get_token()); });
    while (loop.pendingCount() == 0) std::this_thread::yield();
    // The loop above waited until the message was queued, so it was accepted while the target was
    // alive.
    target.reset();
    loop.runPending();
    // No stop is requested here, so this join returns only if losing the target releases the
    // waiting worker.
    worker.join();
    EXPECT_FALSE(ok);
}

TEST(MessageTarget, TimersByIdDeliverOnTimer) {
    FakeEventLoop loop;
    Recorder target(loop);
    target.SetTimer(17, 30000); // a watchdog
    target.SetTimer(3, 5000);   // a reconnect
    target.onTimer = [&](std::uintptr_t id) {
        if (id == 3) target.KillTimer(3); // one-shot, killed inside its own OnTimer
    };
    loop.advanceBy(90000);
    // Id 3 fires once and is killed. Id 17 goes on with its period, and the firing due exactly at
    // the end of the advance is included.
    EXPECT_EQ(target.timerLog, "3@5000 17@30000 17@60000 17@90000 ");
}

TEST(MessageTarget, SettingARunningIdRestartsItsPeriod) {
    FakeEventLoop loop;
    Recorder target(loop);
    target.SetTimer(5, 5000);
    loop.advanceBy(3000);
    target.SetTimer(5, 5000);
    // Ends at 10000. The restart at 3000 moved the deadline from 5000 to 8000, and the next one,
    // 13000, is out of reach.
    loop.advanceBy(7000);
    EXPECT_EQ(target.timerLog, "5@8000 ");
}

TEST(MessageTarget, KillTimerStopsAndReportsUnknownIds) {
    FakeEventLoop loop;
    Recorder target(loop);
    EXPECT_FALSE(target.KillTimer(100));
    target.SetTimer(100, 200);
    loop.advanceBy(450);
    EXPECT_TRUE(target.KillTimer(100));
    EXPECT_FALSE(target.KillTimer(100));
    loop.advanceBy(1000);
    EXPECT_EQ(target.timerLog, "100@200 100@400 ");
    target.SetTimer(1, 0); // raised to the minimum period
    loop.advanceBy(10);
    // The clock stands at 450 + 1000 = 1450 when id 1 is set, so a period of 0 raised to 10 fires
    // at 1460.
    EXPECT_EQ(target.timerLog, "100@200 100@400 1@1460 ");
}

TEST(MessageTarget, ATargetDestroyedInsideItsOnTimerGetsNoMoreTimers) {
    FakeEventLoop loop;
    auto target = std::make_unique<Recorder>(loop);
    int calls = 0;
    target->SetTimer(1, 100);
    target->SetTimer(2, 100);
    target->onTimer = [&](std::uintptr_t) {
        ++calls;
        // Both timers are due at 100. The first callback destroys the target, so the second must
        // be dropped although its time has come. The counter lives outside the target for that
        // reason.
        target.reset();
    };
    loop.advanceBy(1000);
    EXPECT_EQ(calls, 1);
}

TEST(MessageTarget, UsesTheCurrentLoopByDefault) {
    FakeEventLoop loop;
    // No loop is passed, so the target takes the thread's current one, which must already exist.
    Recorder target;
    EXPECT_EQ(&target.loop(), &loop);
}
