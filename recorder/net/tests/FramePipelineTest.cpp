/*
 * Exercises the frame pool, the frames it hands out, the chain of stages they pass through and the
 * sink that posts network events to a window. A frame is owned by a movable pointer: it leaves the
 * pool with Get, is moved from stage to stage, and its chunk is free again once the pointer is
 * gone. The chain tests open, close and unlink through the first stage alone and then look at all
 * three. The sink tests use a fake event loop, so posted events arrive only when runPending is
 * called.
 */
#include "recorder/CEventSink.h"
#include "recorder/CFramePool.h"
#include "recorder/CFrameStage.h"
#include "recorder/RecorderMessages.h"
#include <recordertest/PipelineFakes.h>
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace recorder;
using namespace recorder::test;

TEST(CFramePool, HandsOutTenThenNothingAndReusesTheLastReleased) {
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(kFrameDataSize, kFrameCount));
    std::vector<CFramePtr> frames;
    std::set<uint8_t*> data;
    for (int i = 0; i < 10; ++i) {
        frames.push_back(pool.Get());
        ASSERT_TRUE(frames.back());
        data.insert(frames.back()->GetData());
        // The whole data area is writable and belongs to this frame alone (ASan checks).
        std::memset(frames.back()->GetData(), i, kFrameDataSize);
    }
    // Ten different addresses show that no two live frames share a chunk. The vector still holds
    // all ten, so the next Get comes back empty.
    EXPECT_EQ(data.size(), 10u);
    EXPECT_FALSE(pool.Get());
    // The raw pointer is kept only to compare addresses. After the reset one chunk is free, so the
    // next Get must return that one, and its first byte is still the 3 that memset wrote for i =
    // 3.
    CFrame* third = frames[3].get();
    frames[3].reset();
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    CFramePtr again = pool.Get();
    EXPECT_EQ(again.get(), third);
    EXPECT_EQ(again->GetData()[0], 3); // same chunk, bytes not cleared
}

TEST(CFramePool, FirstGetTakesTheHighestChunk) {
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(100, 3)); // a data size that is not a multiple of the alignment
    CFramePtr a = pool.Get(), b = pool.Get(), c = pool.Get();
    EXPECT_GT(a->GetData(), b->GetData());
    EXPECT_GT(b->GetData(), c->GetData());
    // With 100 data bytes the next chunk's header would be misaligned unless the pool rounds the
    // distance between chunks up, which the middle chunk shows.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.get()) % alignof(CFrame), 0u);
}

TEST(CFramePool, RefusesWhatItCannotOrShouldNotAllocate) {
    CFramePool pool;
    // Multiplied in 32 bits these two wrap round to 1, so a careless size check would pass.
    // Allocate must refuse and leave the pool empty.
    EXPECT_FALSE(pool.Allocate(0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_FALSE(pool.Get());
    EXPECT_FALSE(pool.Allocate(16, 0));
    ASSERT_TRUE(pool.Allocate(16, 2));
    // A pool that already has chunks refuses a second Allocate and keeps its two, whereas the
    // refusals above did not stop the first valid one.
    EXPECT_FALSE(pool.Allocate(16, 2));
    EXPECT_EQ(pool.GetChunkCount(), 2u);
}

TEST(CFrame, NewFrameHasNoStampAndNoSize) {
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(64, 1));
    CFramePtr frame = pool.Get();
    EXPECT_EQ(frame->Width, -1);
    EXPECT_EQ(frame->Height, -1);
    EXPECT_EQ(frame->GetCapacity(), 64u);
    EXPECT_EQ(frame->GetStamp(), nullptr);
    // The data area starts directly behind the CFrame object, in the same chunk.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(frame.get()) + sizeof(CFrame), frame->GetData());

    SYSTEMTIME time{2003, 12, 0, 15, 14, 30, 45, 500};
    frame->SetStamp(&time);
    // Changing the source after SetStamp shows that the frame holds its own copy, not the caller's
    // pointer.
    time.wYear = 1999;
    ASSERT_NE(frame->GetStamp(), nullptr);
    EXPECT_EQ(frame->GetStamp()->wYear, 2003);
    EXPECT_EQ(frame->GetStamp()->wMilliseconds, 500);
}

TEST(CFrame, LengthNeverExceedsCapacity) {
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(64, 1));
    CFramePtr frame = pool.Get();
    // One byte over the capacity is cut to 64, not rejected.
    frame->SetLength(65);
    EXPECT_EQ(frame->GetLength(), 64u);
}

TEST(CFrame, AFreshFrameFromAReusedChunkStartsClean) {
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(64, 1));
    {
        CFramePtr frame = pool.Get();
        SYSTEMTIME time{2003, 1, 0, 1, 0, 0, 0, 0};
        frame->SetStamp(&time);
        frame->SetLength(10);
        frame->Width = 720;
    }
    // The pool has a single chunk, so this Get works only because the first frame left its scope,
    // and it must return the same memory. The header fields start afresh, unlike the data bytes.
    CFramePtr frame = pool.Get();
    EXPECT_EQ(frame->GetStamp(), nullptr);
    EXPECT_EQ(frame->GetLength(), 0u);
    EXPECT_EQ(frame->Width, -1);
}

namespace {

// Links three stages that are its own members, so the chain must stay where it was built. The flag
// makes the last stage refuse to open.
struct ThreeStageChain {
    explicit ThreeStageChain(bool lastRefuses = false) : last(lastRefuses) {
        first.SetNext(&middle);
        middle.SetNext(&last);
    }
    CFrameStage first;
    CollectingStage middle;
    CollectingStage last;
    std::array<CFrameStage*, 3> stages() { return {&first, &middle, &last}; }
};

} // namespace

TEST(CFrameStage, OpenGivesEveryStageTheSinkAndCloseClearsIt) {
    ThreeStageChain chain;
    CEventSink sink;
    ASSERT_TRUE(chain.first.Open(&sink));
    for (CFrameStage* stage : chain.stages()) {
        EXPECT_TRUE(stage->GetIsOpen());
        EXPECT_EQ(stage->GetSink(), &sink);
    }
    chain.first.Close();
    for (CFrameStage* stage : chain.stages()) {
        EXPECT_FALSE(stage->GetIsOpen());
        EXPECT_EQ(stage->GetSink(), nullptr);
    }
}

TEST(CFrameStage, ARefusingLastStageLeavesTheWholeChainClosed) {
    ThreeStageChain chain(true);
    CEventSink sink;
    // The refusal comes from the far end, yet no earlier stage may stay open or keep the sink.
    EXPECT_FALSE(chain.first.Open(&sink));
    for (CFrameStage* stage : chain.stages()) {
        EXPECT_FALSE(stage->GetIsOpen());
        EXPECT_EQ(stage->GetSink(), nullptr);
    }
}

TEST(CFrameStage, DetachAndClearChain) {
    CFrameStage lone;
    EXPECT_EQ(lone.DetachNext(), nullptr);
    ThreeStageChain chain;
    // ClearChain unlinks every stage behind the first as well, while DetachNext cuts one link and
    // returns the stage that hung on it, or null if there was none.
    chain.first.ClearChain();
    for (CFrameStage* stage : chain.stages()) EXPECT_EQ(stage->GetNext(), nullptr);
    ThreeStageChain other;
    EXPECT_EQ(other.first.DetachNext(), &other.middle);
    EXPECT_EQ(other.first.GetNext(), nullptr);
}

TEST(CFrameStage, FramesReachTheEndAndReturnToThePool) {
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(32, kFrameCount));
    ThreeStageChain chain;
    CEventSink sink;
    ASSERT_TRUE(chain.first.Open(&sink));
    // More frames than the pool holds: Get keeps succeeding only because each frame is released at
    // the end of the chain before the next is taken.
    for (int i = 0; i < 25; ++i) {
        CFramePtr frame = pool.Get();
        ASSERT_TRUE(frame);
        frame->GetData()[0] = uint8_t('a' + i % 26);
        frame->SetLength(1);
        chain.first.ForwardToNext(std::move(frame));
        EXPECT_FALSE(frame); // ownership moved
    }
    EXPECT_EQ(chain.middle.pictures.size(), 25u);
    EXPECT_EQ(chain.last.pictures.size(), 25u);
    // The 25th frame has i = 24, and 'a' + 24 is 'y'.
    EXPECT_EQ(chain.last.pictures[24].bytes, "y");
    chain.first.Close();
    chain.first.ClearChain();
    EXPECT_EQ(pool.GetFreeCount(), kFrameCount);
}

TEST(CFrameStage, PushOnTheBaseAndForwardOnTheLastStageDrop) {
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(32, 2));
    CFrameStage base;
    // Neither call has anywhere to pass its frame, so both must release it; two free chunks show
    // that none leaked.
    base.Push(pool.Get());
    base.ForwardToNext(pool.Get());
    EXPECT_EQ(pool.GetFreeCount(), 2u);
}

TEST(CEventSink, NotifyPostsNetEventWithTheRecord) {
    CHANNEL_INFO record{};
    platform::FakeEventLoop loop;
    RecordingWindow window(loop);
    CFrameStage stage;
    CEventSink sink;
    ASSERT_TRUE(sink.Bind(&record, &stage, window.handle()));
    ASSERT_TRUE(stage.Open(&sink));
    stage.NotifySink(NET_EVENT_CONNECT);
    stage.NotifySink(NET_EVENT_ERROR);
    EXPECT_TRUE(window.posted.empty()); // posted, not called
    loop.runPending();
    auto lParam = reinterpret_cast<intptr_t>(&record);
    // Each entry is the message number, the event code and the record's address, in the order of
    // the notifications.
    std::vector<PostedMessage> expected{{0x464, 256, lParam}, {0x464, 258, lParam}};
    EXPECT_EQ(window.posted, expected);

    stage.Close();
    stage.NotifySink(NET_EVENT_CLOSE); // a closed stage reports nothing
    sink.Unbind();
    EXPECT_FALSE(sink.GetWindow());
    // An unbound sink has no window, so even a direct Notify posts nothing and the count stays at
    // two.
    sink.Notify(NET_EVENT_CLOSE);
    loop.runPending();
    EXPECT_EQ(window.posted.size(), 2u);
}

TEST(CEventSink, EventsForAWindowThatIsGoneAreDropped) {
    CHANNEL_INFO record{};
    platform::FakeEventLoop loop;
    auto window = std::make_unique<RecordingWindow>(loop);
    CEventSink sink;
    sink.Bind(&record, nullptr, window->handle());
    sink.Notify(NET_EVENT_CLOSE);
    window.reset();
    // The window is already gone here, so this event is not even queued; that is why runPending
    // counts one and not two.
    sink.Notify(NET_EVENT_ERROR);
    EXPECT_EQ(loop.runPending(), 1u); // the first one runs and finds nobody
}
