/*
 * Checks the stage that decides whether a frame is decoded, apart from any real window. Frames
 * pass through a test preview whose busy and showable flags are set by hand, then reach a probe
 * that notes the size each one carries. A frame must first be due by its stamp; with throttling
 * on, the window must also be idle and visible. Frames that are not decoded still travel on, with
 * size -1 by -1, and the time of the last due frame is kept even when the window skipped it.
 */
#include <recordertest/PlaybackFixtures.h>

#include <gtest/gtest.h>

using namespace recorder;
using namespace recorder::test;

namespace {

struct PreviewChain {
    PreviewChain(uint32_t interval, bool throttle) {
        preview.SetNext(&probe);
        preview.Setup("Gate", interval, throttle);
    }
    // Pushes one picture; returns whether it was decoded.
    bool push(const std::vector<uint8_t>& jpeg, const platform::SYSTEMTIME* stamp) {
        // The counter is compared rather than the picture, because decoding the same JPEG twice
        // leaves an identical picture.
        const uint64_t before = preview.GetDecodeCount();
        preview.Push(frames.make(jpeg, stamp));
        return preview.GetDecodeCount() != before;
    }
    PictureFrames frames;
    TestPreview preview;
    SizeProbe probe;
};

} // namespace

TEST(PreviewStage, FirstStampedFrameAfterSetupIsDrawnAndSizedForTheNextStage) {
    PreviewChain chain(0, true);
    const platform::SYSTEMTIME stamp = stampAt(5, 250);
    EXPECT_TRUE(chain.push(testJpeg(64, 48), &stamp));
    ASSERT_EQ(chain.probe.sizes.size(), 1u);
    EXPECT_EQ(chain.probe.sizes[0], std::make_pair(64, 48));
    EXPECT_TRUE(chain.preview.IsStampShown());
    // The stamp's 250 ms count in the due test but are left out of the text.
    EXPECT_EQ(chain.preview.GetTimeText(), "2024/05/17 12:00:05");
    const platform::PictureView picture = chain.preview.GetPicture();
    EXPECT_TRUE(picture.isValid());
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 48);
}

// Each row: the interval, the stamp shown first, the stamp of the second frame, whether the
// second is due (decoded, as the throttled window is idle and visible).
TEST(PreviewStage, DueTestMeasuresMillisecondsUnsigned) {
    // A frame is due when the unsigned distance from the last stamp is greater than the interval.
    // With 1000 ms, 5.250 to 6.250 is exactly 1000 and not due, while 6.251 gives 1001 and is.
    // From 5.900 to 6.100 is 200 ms, below 500. A step back of 1 ms wraps to a huge number, so a
    // clock set back does not freeze the preview.
    struct Row {
        const char* name;
        uint32_t interval;
        platform::SYSTEMTIME first, second;
        bool due;
    } rows[] = {
        {"same stamp to the ms", 0, stampAt(5, 250), stampAt(5, 250), false},
        {"one ms later", 0, stampAt(5, 250), stampAt(5, 251), true},
        {"one ms earlier", 0, stampAt(5, 250), stampAt(5, 249), true},
        {"a minute earlier", 0, stampAt(5, 0, 1), stampAt(5, 0, 0), true},
        {"exactly the interval", 1000, stampAt(5, 250), stampAt(6, 250), false},
        {"past the interval", 1000, stampAt(5, 250), stampAt(6, 251), true},
        {"second boundary, ms back", 500, stampAt(5, 900), stampAt(6, 100), false},
        {"across midnight of a month end", 1000,
         [] {
             // 23:59:59 on 31 May to 00:00:01 on 1 June is 2000 ms, which comes out right only if
             // the whole date is measured, not just the time of day.
             auto s = stampAt(59, 0, 59);
             s.wHour = 23;
             s.wDay = 31;
             return s;
         }(),
         [] {
             auto s = stampAt(1, 0, 0);
             s.wHour = 0;
             s.wDay = 1;
             s.wMonth = 6;
             return s;
         }(),
         true},
        {"impossible date cannot be measured: shown", 60000, stampAt(5),
         [] {
             // Month 13 gives no usable time, so even an interval of a minute does not hold the
             // frame back.
             auto s = stampAt(5);
             s.wMonth = 13;
             return s;
         }(),
         true},
    };
    const std::vector<uint8_t> jpeg = testJpeg(32, 32);
    for (const Row& row : rows) {
        // A new chain for each row, so the first frame is due whatever the row before it left
        // behind.
        PreviewChain chain(row.interval, true);
        ASSERT_TRUE(chain.push(jpeg, &row.first)) << row.name;
        EXPECT_EQ(chain.push(jpeg, &row.second), row.due) << row.name;
        // A frame that is not due leaves the stamp alone, so the interval keeps counting from the
        // last due frame and not from the last one received.
        EXPECT_EQ(chain.preview.GetLastStamp(), row.due ? row.second : row.first) << row.name;
        EXPECT_EQ(chain.probe.sizes.size(), 2u) << row.name; // drawn or not, it goes on
    }
}

TEST(PreviewStage, UnstampedFramesAreAlwaysDueAndHideTheTime) {
    // The minute-long interval would hold back a stamped frame arriving this soon, so the decodes
    // below come from the missing stamp alone.
    PreviewChain chain(60000, true);
    const platform::SYSTEMTIME stamp = stampAt(5);
    const std::vector<uint8_t> jpeg = testJpeg(32, 32);
    EXPECT_TRUE(chain.push(jpeg, &stamp));
    EXPECT_TRUE(chain.push(jpeg, nullptr));
    EXPECT_FALSE(chain.preview.IsStampShown());
    EXPECT_TRUE(chain.push(jpeg, nullptr));
}

TEST(PreviewStage, ThrottleSkipsWhileBusyOrHiddenButStillMovesTheStamp) {
    PreviewChain chain(0, true);
    const std::vector<uint8_t> jpeg = testJpeg(32, 32);
    const platform::SYSTEMTIME first = stampAt(1), second = stampAt(2);
    // Only the window state stands in the way here: the first frame after Setup is due.
    chain.preview.busy = true;
    EXPECT_FALSE(chain.push(jpeg, &first));
    EXPECT_EQ(chain.preview.GetLastStamp(), first);
    EXPECT_EQ(chain.probe.sizes.back(), std::make_pair(-1, -1));
    chain.preview.busy = false;
    chain.preview.showable = false;
    EXPECT_FALSE(chain.push(jpeg, &second));
    chain.preview.showable = true;
    // The hidden push already stored this stamp, so the distance is now 0 ms, which is not greater
    // than the interval of 0. The picture missed while hidden is not made up for by sending the
    // same frame again.
    EXPECT_FALSE(chain.push(jpeg, &second)) << "the stamp moved while hidden, so not due";
}

TEST(PreviewStage, WithoutThrottleEveryFrameIsDecodedWhateverTheWindow) {
    PreviewChain chain(60000, false);
    chain.preview.busy = true;
    chain.preview.showable = false;
    const platform::SYSTEMTIME stamp = stampAt(1);
    const std::vector<uint8_t> jpeg = testJpeg(48, 16);
    // Repeating one stamp under a 60000 ms interval would fail the due test, and the window is
    // both busy and hidden; without throttling none of the three counts.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(chain.push(jpeg, &stamp)) << i;
    EXPECT_EQ(chain.probe.sizes.back(), std::make_pair(48, 16));
}

TEST(PreviewStage, UndecodableFrameKeepsThePictureAndGoesOnUnsized) {
    PreviewChain chain(0, false);
    const platform::SYSTEMTIME stamp = stampAt(1);
    ASSERT_TRUE(chain.push(testJpeg(64, 48, 3), &stamp));
    const platform::PictureView before = chain.preview.GetPicture();
    // The view only points at the pixels, so they are copied now; otherwise a later decode into
    // the same memory would change both sides of the comparison.
    const std::vector<uint8_t> pixels(before.bits, before.bits + before.size);
    const int draws = chain.preview.draws;

    // A different size, cut off in the middle of its scan: the decoder fails part-way.
    std::vector<uint8_t> damaged = testJpeg(96, 80, 4);
    damaged.resize(damaged.size() / 2);
    // The result of push is not checked for the damaged frames; the sizes passed on, the draw
    // count and the pixels tell whether they did harm.
    chain.push(damaged, &stamp);
    chain.push(std::vector<uint8_t>{1, 2, 3}, &stamp);

    // Entry 0 belongs to the good picture, so the two damaged frames are entries 1 and 2.
    EXPECT_EQ(chain.probe.sizes[1], std::make_pair(-1, -1));
    EXPECT_EQ(chain.probe.sizes[2], std::make_pair(-1, -1));
    EXPECT_EQ(chain.preview.draws, draws);
    const platform::PictureView after = chain.preview.GetPicture();
    ASSERT_EQ(after.width, 64);
    EXPECT_EQ(std::vector<uint8_t>(after.bits, after.bits + after.size), pixels);
}

TEST(PreviewStage, CloseDropsThePictureAndTheTimeAndSetupStartsAfresh) {
    PreviewChain chain(0, true);
    const platform::SYSTEMTIME stamp = stampAt(1);
    const std::vector<uint8_t> jpeg = testJpeg(32, 32);
    ASSERT_TRUE(chain.push(jpeg, &stamp));
    chain.preview.Close();
    EXPECT_FALSE(chain.preview.GetPicture().isValid());
    EXPECT_FALSE(chain.preview.IsStampShown());
    // Within one setup a repeated stamp is 0 ms away and not due, so the decode below shows that
    // Setup forgets the last stamp.
    chain.preview.Setup("Gate", 0, true);
    EXPECT_TRUE(chain.push(jpeg, &stamp)) << "the same stamp is due again after Setup";
}

TEST(PreviewStage, LayoutKeepsTextsInsideSmallWindows) {
    // The window is wide enough for the time text to reach its full right edge of 237. The image
    // area keeps a 2 pixel border: 320 - 2 = 318 and 240 - 2 = 238.
    const ChannelWindowLayout wide = ChannelWindowLayout::forClient(320, 240);
    EXPECT_EQ(wide.titleBar, (ChannelRect{0, 0, 320, 23}));
    EXPECT_EQ(wide.nameText, (ChannelRect{2, 2, 102, 18}));
    EXPECT_EQ(wide.timeText, (ChannelRect{102, 2, 237, 18}));
    EXPECT_EQ(wide.imageArea, (ChannelRect{2, 23, 318, 238}));
    // At 150 wide the time text is cut from 237 to 150 - 2 = 148. At 20 high the image area would
    // start at 23, below its bottom edge of 18, so it must count as empty.
    const ChannelWindowLayout narrow = ChannelWindowLayout::forClient(150, 20);
    EXPECT_EQ(narrow.timeText, (ChannelRect{102, 2, 148, 18}));
    EXPECT_TRUE(narrow.imageArea.isEmpty());
}
