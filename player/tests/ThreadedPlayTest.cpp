// The real play thread against the UI thread's handlers: repaints travel as synchronous sends,
// closing never deadlocks, and (in the ThreadSanitizer build) no shared value races.
#include <gtest/gtest.h>
#include <testsupport/WaitUntil.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <playertest/PlayerTestSupport.h>

using namespace player;
using player_test::FormHarness;

namespace {

TEST(ThreadedPlay, RepaintsArriveFromThePlayThread) {
    FormHarness h(true);
    h.open();
    ASSERT_TRUE(h.loop.runUntil([&] { return h.paints >= 5; }, 10000));
    EXPECT_EQ(h.form->Playing.load(), 1);
}

TEST(ThreadedPlay, HandlersRunWhilePlaying) {
    FormHarness h(true);
    h.configure = [](player_test::FakeFrameSource& source) {
        source.fallback.channel = 3;
        source.fallback.status[2] = 0;
        source.fallback.title = "Door";
    };
    h.open();
    for (int round = 0; round < 20; ++round) {
        h.loop.runUntil([&] { return false; }, 5);
        switch (round % 6) {
        case 0: h.form->Division4Click(); break;
        case 1: h.form->ForwardClick(); break;
        case 2: h.form->ChannelClick(3); break;
        case 3: h.form->StopClick(); break;
        case 4: h.form->PlayClick(); break;
        case 5: h.form->PaintBoxImageMouseMove(100, 100); break;
        }
        h.form->FormPaint();
    }
    h.form->BackwardEndClick();
    h.form->ForwardEndClick();
    h.form->HaltPlayback();
    h.form->FormClose();
    EXPECT_FALSE(h.form->Thread().Running());
}

TEST(ThreadedPlay, ClosingWhileTheThreadWaitsForItsRepaint) {
    FormHarness h(true);
    h.open();
    // The loop is not served: the repaint the play thread sends stays queued while it waits.
    ASSERT_TRUE(testsupport::waitUntil([&] { return h.loop.pendingCount() > 0; }));
    h.form->FormClose();
    EXPECT_FALSE(h.form->Thread().Running());
}

// A step that searches long (gigabytes of zeros written out, or a file full of refused headers)
// asks the stop request as the real readers do: closing the window ends it at once instead of
// waiting for the search. The long search starts once the open is done (the open's own paint
// would wait for it).
TEST(ThreadedPlay, ClosingEndsAStepThatIsStillSearching) {
    FormHarness h(true);
    std::atomic<bool> armed{false}, searching{false}, gaveUp{false};
    h.configure = [&](player_test::FakeFrameSource& source) {
        source.duringStep = [&source, &armed, &searching, &gaveUp] {
            if (!armed) return;
            searching = true;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < end) {
                if (source.StopRequested && source.StopRequested()) {
                    gaveUp = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
    };
    h.open();
    armed = true;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        h.loop.runPending(); // the repaints of the steps before
        return searching.load();
    }));
    const auto start = std::chrono::steady_clock::now();
    h.form->FormClose();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(gaveUp.load());
    EXPECT_FALSE(h.form->Thread().Running());
    EXPECT_LT(seconds, 30) << "closing waited for the search";
}

TEST(ThreadedPlay, ReopeningRestartsTheThread) {
    FormHarness h(true);
    for (int i = 0; i < 3; ++i) {
        h.open(i % 2 ? "b.dvr" : "a.dvr");
        h.loop.runUntil([&] { return false; }, 20);
    }
    EXPECT_TRUE(h.form->Thread().Running());
    EXPECT_EQ(h.form->Playing.load(), 1);
}

} // namespace
