/*
 * Tests the model behind one channel window: it copies an arriving frame, lets its own thread
 * decode the copy into a picture buffer, and forwards the frame to the next stage. A frame that
 * arrives while the thread is busy is forwarded but not shown. Since decoding runs beside the
 * test, results are read only after waiting on the decoded count or the busy state. A gate hooked
 * into the decoder holds the thread where a test needs it to be busy.
 */
#include "recorder/ChannelWindowModel.h"
#include "recorder/CFramePool.h"
#include "recorder/LiveMessages.h"
#include <jpegtest/JpegFixtures.h>
#include <jpegtest/JpegStreams.h>
#include <recordertest/PipelineFakes.h>

#include <gtest/gtest.h>
#include <testsupport/WaitUntil.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <future>
#include <optional>
#include <mutex>
#include <thread>

using namespace recorder;
using namespace recorder::test;

namespace {

using testsupport::kGenerousWait;
using testsupport::waitUntil;

std::string asText(const jpegtest::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Different seeds give pictures of the same size that can still be told apart by their bytes.
std::string colourJpeg(int width, int height, unsigned seed = 1) {
    jpegtest::EncodeOptions options = jpegtest::Layout(width, height, 3);
    options.seed = seed;
    return asText(jpegtest::EncodeJpeg(options));
}

// The third field of SYSTEMTIME is the weekday, so at(10) is Friday, 2004/01/02 03:04:10.
platform::SYSTEMTIME at(uint16_t second, uint16_t milliseconds = 0) {
    return {2004, 1, 5, 2, 3, 4, second, milliseconds};
}

// Frames from a pool of its own, with or without a stamp.
class FrameSource {
public:
    FrameSource() { pool.Allocate(kFrameDataSize, 8); }
    // The bytes are copied without a check of their length, so they must not exceed
    // kFrameDataSize.
    CFramePtr make(const std::string& bytes, const platform::SYSTEMTIME* stamp = nullptr) {
        CFramePtr frame = pool.Get();
        std::memcpy(frame->GetData(), bytes.data(), bytes.size());
        frame->SetLength(uint32_t(bytes.size()));
        if (stamp) frame->SetStamp(stamp);
        return frame;
    }
    CFramePool pool;
};

// Holds the decode thread inside its next decode until released.
class DecodeGate {
public:
    void install(ChannelWindowModel& window) {
        window.SetDecodeHook([this] {
            std::unique_lock guard(mutex_);
            entered_ = true;
            changed_.notify_all();
            // The condition is tested under the mutex, so neither a spurious wake-up nor an open()
            // that came first can leave the thread stuck.
            changed_.wait(guard, [this] { return open_; });
        });
    }
    // Returns false if no decode begins in time, so the calling test fails instead of hanging.
    bool waitEntered() {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, kGenerousWait, [this] { return entered_; });
    }
    // The gate is never closed again: decodes after this one pass the hook without stopping.
    void open() {
        std::lock_guard guard(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

} // namespace

TEST(ChannelWindowModel, DecodedPictureIsDrawnIntoTheBufferBottomUp) {
    ChannelWindowModel window(0);
    // Atomic because the request after a decoded picture can come from the decode thread while the
    // test reads the counter.
    std::atomic<int> repaints{0};
    window.SetRepaintRequest([&] { ++repaints; });
    window.Setup("Gate", 0);
    FrameSource frames;
    window.Push(frames.make(colourJpeg(34, 20)));
    ASSERT_TRUE(waitUntil([&] { return window.GetDecodedCount() == 1 && !window.IsBusy(); }));
    platform::PictureView seen;
    // The view is copied out of the callback for its numbers only. Its pixels are protected just
    // while Paint runs and must not be read afterwards.
    ASSERT_TRUE(window.GetPicture().Paint([&](const platform::PictureView& view) { seen = view; }));
    EXPECT_EQ(seen.width, 34);
    EXPECT_EQ(seen.height, 20);
    EXPECT_EQ(seen.stride, 104); // 102 bytes raised to a multiple of 4
    EXPECT_TRUE(seen.isValid());
    EXPECT_GE(repaints.load(), 2); // Setup, then the picture
}

// A picture is decoded no larger than the picture area needs: the 16 view of a 720 x 576
// camera takes half the size, the 1 view and larger areas the whole.
TEST(ChannelWindowModel, PictureIsDecodedAtTheSmallestScalingThatCoversTheShownSize) {
    struct Row {
        int shownWidth, shownHeight, decodedWidth, decodedHeight;
    };
    // The decoded sizes are 720 x 576 and its half, quarter and eighth: 360 x 288, 180 x 144 and
    // 90 x 72. The smallest that covers both sides is taken, so 180 wide is met by the quarter
    // while 181 needs the half. An area larger than the camera's picture gets the full size, and
    // so does a window that was never given a shown size, as in the 0 x 0 row.
    const Row rows[] = {{252, 167, 360, 288}, {180, 144, 180, 144}, {181, 144, 360, 288},
                        {60, 40, 90, 72},     {716, 551, 720, 576}, {1016, 720, 720, 576},
                        {0, 0, 720, 576}};
    const std::string jpeg = colourJpeg(720, 576);
    FrameSource frames;
    for (const Row& row : rows) {
        ChannelWindowModel window(0);
        window.Setup("Gate", 0);
        if (row.shownWidth > 0) window.SetShownSize(row.shownWidth, row.shownHeight);
        window.Push(frames.make(jpeg));
        ASSERT_TRUE(waitUntil([&] { return window.GetDecodedCount() == 1 && !window.IsBusy(); }));
        platform::PictureView seen;
        ASSERT_TRUE(
            window.GetPicture().Paint([&](const platform::PictureView& view) { seen = view; }));
        EXPECT_EQ(seen.width, row.decodedWidth) << row.shownWidth << " x " << row.shownHeight;
        EXPECT_EQ(seen.height, row.decodedHeight) << row.shownWidth << " x " << row.shownHeight;
        if (row.shownWidth > 0) {
            // Fitted while it was decoded, it shows what fitting the decoded picture shows.
            platform::FittedPicture expected;
            ASSERT_TRUE(window.GetPicture().Paint([&](const platform::PictureView& view) {
                expected.fit(view, row.shownWidth, row.shownHeight);
            }));
            // PaintShown returns false without a fitted picture, so the outer check makes sure
            // that the comparisons inside really ran.
            EXPECT_TRUE(window.GetPicture().PaintShown([&](const platform::FittedPicture& shown) {
                EXPECT_EQ(shown.width(), row.shownWidth);
                EXPECT_EQ(shown.height(), row.shownHeight);
                EXPECT_TRUE(std::equal(shown.bits(),
                                       shown.bits() + size_t(shown.width()) * shown.height(),
                                       expected.bits()));
            }));
        }
    }
}

TEST(ChannelWindowModel, PictureArrivingWhileBusyIsNotShownButStillForwarded) {
    ChannelWindowModel window(0);
    CollectingStage next;
    window.SetNext(&next);
    DecodeGate gate;
    gate.install(window);
    FrameSource frames;
    // The gate holds this decode, so the window is surely busy when the second picture arrives.
    window.Push(frames.make(colourJpeg(16, 16, 1)));
    ASSERT_TRUE(gate.waitEntered());
    EXPECT_TRUE(window.IsBusy());
    window.Push(frames.make(colourJpeg(16, 16, 2)));
    EXPECT_EQ(window.GetSkippedCount(), 1u);
    ASSERT_EQ(next.pictures.size(), 2u) << "both frames travel on";
    EXPECT_EQ(next.pictures[1].bytes, colourJpeg(16, 16, 2));
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return !window.IsBusy(); }));
    // The second picture was dropped and not queued, so the count stays at 1 after the thread is
    // idle again.
    EXPECT_EQ(window.GetDecodedCount(), 1u);
    // Idle again: the next picture is taken.
    window.Push(frames.make(colourJpeg(16, 16, 3)));
    ASSERT_TRUE(waitUntil([&] { return window.GetDecodedCount() == 2; }));
}

TEST(ChannelWindowModel, CopyBufferGrowsInKilobyteStepsAndNeverShrinks) {
    std::string bytes(3000, 'x');
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // From an empty buffer, then a sequence on one window.
    const std::pair<uint32_t, size_t> fresh[] = {{1000, 1024}, {1024, 2048}, {1025, 2048}, {0, 0}};
    // A buffer too small for the length becomes the next full kilobyte above it: 1000 gives 1024,
    // but 1024 already gives 2048. Length 0 needs no buffer and leaves it at 0.
    for (auto [length, expected] : fresh) {
        ChannelWindowModel window(0);
        // The bytes are not a picture. Hidden, the window copies them without trying to decode.
        window.SetShowing(false);
        ASSERT_TRUE(window.OfferFrame(data, length));
        EXPECT_EQ(window.GetCopyBufferSize(), expected) << length;
    }
    const std::pair<uint32_t, size_t> sequence[] = {
        {1000, 1024}, {1024, 1024}, {3000, 3072}, {10, 3072}};
    ChannelWindowModel window(0);
    window.SetShowing(false);
    // 1024 now fits the 1024 bytes left by the first frame, so nothing grows, unlike from an empty
    // buffer. 3000 raises it to 3072, and 10 leaves it there.
    for (auto [length, expected] : sequence) {
        ASSERT_TRUE(waitUntil([&] { return !window.IsBusy(); }));
        ASSERT_TRUE(window.OfferFrame(data, length));
        EXPECT_EQ(window.GetCopyBufferSize(), expected) << length;
    }
}

TEST(ChannelWindowModel, DecoderSeesTheFramesLengthNotStaleBytesBehindIt) {
    ChannelWindowModel window(0);
    FrameSource frames;
    // A long picture leaves its bytes in the buffer; a shorter one cut before its end must not
    // be completed by them.
    std::string big = colourJpeg(64, 48, 1);
    window.Push(frames.make(big));
    ASSERT_TRUE(waitUntil([&] { return window.GetDecodedCount() == 1 && !window.IsBusy(); }));
    // The first 200 bytes equal the start of the picture already in the buffer. A decoder that
    // read past them would find the rest of that picture and succeed, and the count would become
    // 2.
    window.Push(frames.make(big.substr(0, 200)));
    ASSERT_TRUE(waitUntil([&] { return !window.IsBusy(); }));
    EXPECT_EQ(window.GetDecodedCount(), 1u);
}

TEST(ChannelWindowModel, HiddenWindowCopiesButDoesNotDecode) {
    ChannelWindowModel window(0);
    window.SetShowing(false);
    FrameSource frames;
    window.Push(frames.make(colourJpeg(16, 16)));
    ASSERT_TRUE(waitUntil([&] { return !window.IsBusy(); }));
    // The count is read once the thread is idle, so a 0 means the frame was passed over and not
    // that it is still waiting.
    EXPECT_EQ(window.GetDecodedCount(), 0u);
    EXPECT_FALSE(window.GetPicture().HasPicture());
}

TEST(ChannelWindowModel, PictureLargerThan4096IsNotDecoded) {
    ChannelWindowModel window(0);
    jpegtest::GreyStream stream;
    stream.width = 4097;
    stream.height = 8;
    FrameSource frames;
    window.Push(frames.make(asText(stream.Build({0, 0, 0}))));
    ASSERT_TRUE(waitUntil([&] { return !window.IsBusy(); }));
    EXPECT_EQ(window.GetDecodedCount(), 0u);
    // One pixel narrower is just allowed, so the limit itself is included. It also shows that the
    // refused picture left the window able to decode.
    stream.width = 4096;
    window.Push(frames.make(asText(stream.Build({0, 0, 0}))));
    ASSERT_TRUE(waitUntil([&] { return window.GetDecodedCount() == 1; }));
}

TEST(ChannelWindowModel, StampsAndTheDisplayInterval) {
    // The steps build on each other within one window: each is judged against the stamp shown at
    // that point and not against a fresh start.
    struct Step {
        const char* what;
        std::optional<platform::SYSTEMTIME> stamp;
        bool hasStamp;
        const char* time;
    };
    // Interval 500 ms: a stamp 0 to 500 ms after the shown one keeps the shown time.
    const Step steps[] = {
        {"first stamp", at(10), true, "2004/01/02 03:04:10"},
        {"equal stamp", at(10), true, "2004/01/02 03:04:10"},
        {"within the interval", at(10, 500), true, "2004/01/02 03:04:10"},
        {"beyond it", at(11, 1), true, "2004/01/02 03:04:11"},
        {"backwards", at(9), true, "2004/01/02 03:04:09"},
        {"no stamp", std::nullopt, false, "2004/01/02 03:04:09"},
        {"equal stamp after none", at(9), false, "2004/01/02 03:04:09"},
    };
    ChannelWindowModel window(0);
    window.SetShowing(false);
    window.Setup("Gate", 500);
    FrameSource frames;
    // With 10.000 shown, 10.500 lies exactly 500 ms later and changes nothing, while 11.001 lies
    // 1001 ms later and is shown. An earlier stamp is shown at once. A frame without a stamp
    // clears hasStamp but leaves the text, and an equal stamp after it does not set hasStamp
    // again, since it counts as within the interval.
    for (const Step& step : steps) {
        ASSERT_TRUE(waitUntil([&] { return !window.IsBusy(); }));
        window.Push(frames.make("x", step.stamp ? &*step.stamp : nullptr));
        ChannelTitle title = window.GetTitle();
        EXPECT_EQ(title.hasStamp, step.hasStamp) << step.what;
        EXPECT_EQ(title.timeText, step.time) << step.what;
    }
}

TEST(ChannelWindowModel, FlagsSetAndClearAndTheInfoText) {
    ChannelWindowModel window(6);
    window.Setup("Yard", 0);
    window.SetFlags(CHANNEL_FLAG_SELECTED | CHANNEL_FLAG_RECORDING, 0);
    // The first argument names the flags to set and the second those to clear. The recording flag
    // is in neither and must survive.
    window.SetFlags(CHANNEL_FLAG_CONNECTED, CHANNEL_FLAG_SELECTED);
    EXPECT_EQ(window.GetFlags(), CHANNEL_FLAG_CONNECTED | CHANNEL_FLAG_RECORDING);
    window.SetFlags(0, 0);
    EXPECT_EQ(window.GetFlags(), CHANNEL_FLAG_CONNECTED | CHANNEL_FLAG_RECORDING);
    ChannelInfoText info = window.GetInfoText();
    // Channels are counted from 0 inside and from 1 on the screen.
    EXPECT_EQ(info.channelNumber, "7");
    EXPECT_EQ(info.name, "Yard");
    EXPECT_FALSE(info.recording) << "recording on, nothing written yet: no recording icon";
    EXPECT_TRUE(info.connected);
    window.SetFlags(CHANNEL_FLAG_WRITING, 0);
    EXPECT_TRUE(window.GetInfoText().recording);
}

TEST(ChannelWindowModel, ClosePictureWaitsForTheDecodeAndForgetsThePicture) {
    ChannelWindowModel window(0);
    FrameSource frames;
    window.Push(frames.make(colourJpeg(32, 32), nullptr));
    // One picture is finished before the gate goes in, so ClosePicture has something to forget
    // when it is called.
    ASSERT_TRUE(waitUntil([&] { return window.GetDecodedCount() == 1 && !window.IsBusy(); }));
    DecodeGate gate;
    gate.install(window);
    platform::SYSTEMTIME stamp = at(1);
    window.Push(frames.make(colourJpeg(32, 32, 5), &stamp));
    ASSERT_TRUE(gate.waitEntered());
    std::promise<void> closed;
    std::future<void> closeReturned = closed.get_future();
    bool returnedWhileHeld = false;
    // ClosePicture blocks the test's own thread, so a second one has to open the gate. It waits
    // 200 ms first to see whether the call returns early, and then opens in either case, so the
    // test cannot hang here.
    std::thread opener([&] {
        // The decode is held: a ClosePicture that did not wait for it would return now.
        returnedWhileHeld =
            closeReturned.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready;
        gate.open();
    });
    window.ClosePicture();
    closed.set_value();
    opener.join();
    // Read only after the join, so the two threads never use the plain bool at the same time.
    EXPECT_FALSE(returnedWhileHeld) << "ClosePicture returned while the decode was under way";
    EXPECT_FALSE(window.IsBusy());
    EXPECT_FALSE(window.GetPicture().HasPicture());
    EXPECT_FALSE(window.GetTitle().hasStamp);
}

TEST(ChannelWindowModel, DestroyingTheWindowWhileItDecodesIsSafe) {
    FrameSource frames;
    // Destroyed at once, and with the decode under way.
    for (bool decoding : {false, true}) {
        auto window = std::make_unique<ChannelWindowModel>(0);
        std::promise<void> entered;
        // A promise can be fulfilled only once, which is enough here because each window gets a
        // single frame.
        if (decoding) window->SetDecodeHook([&] { entered.set_value(); });
        window->Push(frames.make(colourJpeg(320, 240)));
        if (decoding) {
            ASSERT_EQ(entered.get_future().wait_for(kGenerousWait), std::future_status::ready);
        }
        window.reset(); // joins the decode thread before anything is freed
    }
}

TEST(ChannelWindowModel, AfterTheThreadEndedFramesAreOnlyForwarded) {
    ChannelWindowModel window(0);
    CollectingStage next;
    window.SetNext(&next);
    // Ends the thread while the window lives on, so the next frame finds nobody to hand its copy
    // to.
    window.EndDecodeThread();
    FrameSource frames;
    window.Push(frames.make(colourJpeg(16, 16)));
    EXPECT_FALSE(window.IsBusy()) << "a failed hand-over never leaves the window busy";
    EXPECT_EQ(next.pictures.size(), 1u);
    window.ClosePicture(); // must not wait for a thread that is gone
}

TEST(ChannelWindowModel, PlaceInfoPopup) {
    const ScreenRect desktop{0, 0, 1280, 1024};
    struct Case {
        const char* what;
        ScreenRect window, popup, expected;
    } cases[] = {
        {"room on the right", {100, 100, 460, 388}, {0, 0, 200, 120}, {465, 105, 665, 225}},
        {"exactly fits on the right",
         {100, 100, 1075, 388},
         {0, 0, 200, 120},
         {1080, 105, 1280, 225}},
        {"near the right edge: left side",
         {900, 100, 1260, 388},
         {0, 0, 200, 120},
         {695, 105, 895, 225}},
        {"neither side: x = 0", {150, 100, 1200, 388}, {0, 0, 200, 120}, {0, 105, 200, 225}},
        {"near the bottom", {100, 950, 460, 1020}, {0, 0, 200, 120}, {465, 899, 665, 1024}},
    };
    // The popup goes 5 to the right of the window and 5 below its top: 460 + 5 = 465. It may end
    // exactly at the desktop's edge, as 1075 + 5 + 200 = 1280 does. Without room there it goes 5
    // to the left, 900 - 5 - 200 = 695, and if that would be negative, as with 150 - 205, it
    // starts at 0.
    for (const Case& c : cases)
        EXPECT_EQ(ChannelWindowModel::PlaceInfoPopup(desktop, c.window, c.popup), c.expected)
            << c.what;
}
