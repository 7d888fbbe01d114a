/*
 * Checks how the reader finds frames, times and positions in recordings held in memory whose
 * picture data does not decode. The helpers make frames a second apart, WriteDvr turns them into
 * bytes, and DvrFixture hands these to a reader as a file. Because pictures never appear, the
 * tests judge by CurrentTime, FilePos and the found flags. The sign of Speed gives ReadNextHeader
 * its direction and has to be set first. After a header is read, FilePos stands at that frame's
 * data, 512 bytes past the header.
 */
#include <gtest/gtest.h>

#include <platform/MemoryFileSystem.h>

#include "ReaderTestSupport.h"
#include "fixtures/DvrWriter.h"
#include "fixtures/VbiPainter.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_ZR611.h"

using fixtures::DvrFrame;

namespace {

// Counts how often the reader asks for playback to stop, which a backward step does when it lands
// close to the start of the file.
struct CountingHook : PlayingHook {
    int cleared = 0;
    void ClearPlaying() override { ++cleared; }
};

// The reader is declared last and so destroyed first, while the file system, state and hook it was
// given still exist. It gets no channel buffers. open() leaves out ReadFileInfo, because some
// tests expect that call to fail and others work without it.
struct DvrFixture {
    platform::MemoryFileSystem fs;
    VbiState vbi;
    CountingHook hook;
    std::unique_ptr<VIMAGE_ZR611> reader;

    explicit DvrFixture(const std::vector<uint8_t>& bytes) {
        fs.setContents("rec.dvr", bytes);
        reader = std::make_unique<VIMAGE_ZR611>(nullptr, fs);
        reader->Vbi = &vbi;
        reader->KRMMainForm = &hook;
        reader->FileName = "rec.dvr";
    }
    bool open() { return reader->OpenInputFile(); }
};

// Frames whose data the wavelet decoder refuses: enough for the header logic, which never
// decodes a picture.
DvrFrame frameAt(int second, size_t dataBytes = 1024) {
    DvrFrame f;
    f.data.assign(dataBytes, 0x11);
    // Seconds past 59 carry into the minute, so 100 becomes 1:40. The hour is not touched, which
    // keeps the helper to recordings shorter than an hour.
    f.second = second % 60;
    f.minute = second / 60;
    f.day = 2, f.month = 3, f.year = 24;
    f.qualityCode = 4;
    return f;
}

// The index of a frame is also its second, so entry i of the header positions belongs to the frame
// stamped i seconds after the start.
std::vector<DvrFrame> run(int count) {
    std::vector<DvrFrame> frames;
    for (int i = 0; i < count; ++i) frames.push_back(frameAt(i));
    return frames;
}

platform::SYSTEMTIME at(int minute, int second) {
    return {2024, 3, 0, 2, 0, uint16_t(minute), uint16_t(second), 0};
}

} // namespace

TEST(DvrReader, DefaultsAndCropTable) {
    VIMAGE_ZR611 reader;
    EXPECT_EQ(reader.Channel, 1);
    EXPECT_EQ(reader.FileType, "DVR");
    EXPECT_EQ(reader.FrameWidth, 720u);
    EXPECT_EQ(reader.FrameHeight, 253u);
    EXPECT_EQ(reader.CropTop, 18);
    EXPECT_TRUE(reader.ReservedCheck());
    struct Case {
        int protocol, format;
        int top, right, left, bottom;
        uint32_t height;
    } cases[] = {
        {0, 1, 18, 0, 0, 0, 253},   {0, 2, 18, 0, 12, 17, 298}, {1, 1, 32, 0, 0, 0, 253},
        {1, 2, 32, 0, 12, 17, 298}, {2, 1, 27, 0, 50, 50, 253}, {2, 2, 27, 0, 50, 50, 298},
    };
    // One reader goes through all cases, so each must also clear what the one before it set:
    // format 2 of protocol 0 leaves 12 and 17, and the next case expects 0 for both.
    for (const auto& c : cases) {
        reader.VideoProtocol = c.protocol;
        reader.VideoFormat = c.format;
        EXPECT_TRUE(reader.ApplyVideoFormat());
        EXPECT_EQ(reader.FrameHeight, c.height);
        EXPECT_EQ(reader.CropTop, c.top);
        EXPECT_EQ(reader.CropRight, c.right);
        EXPECT_EQ(reader.CropLeft, c.left);
        EXPECT_EQ(reader.CropBottom, c.bottom);
    }
    reader.SetCropByProtocol(7); // unknown: unchanged
    EXPECT_EQ(reader.CropTop, 27);
}

TEST(DvrReader, FileInfoAfterLeadingGarbage) {
    fixtures::DvrLayout layout;
    // 0x34 is the first of the sync bytes, so each garbage byte looks like the beginning of a
    // header and the search must go on past it.
    layout.leadingGarbage.assign(100, 0x34);
    DvrFixture dvr(fixtures::WriteDvr(run(10), layout));
    ASSERT_TRUE(dvr.open());
    ASSERT_TRUE(dvr.reader->ReadFileInfo());
    EXPECT_EQ(dvr.reader->StartTime, at(0, 0));
    EXPECT_EQ(dvr.reader->EndTime, at(0, 9));
    // ReadFileInfo also visits the last frame, yet it ends with the first frame's time and the
    // position back at 0, ready for playing.
    EXPECT_EQ(dvr.reader->CurrentTime, at(0, 0));
    EXPECT_EQ(dvr.reader->FilePos, 0u);
    EXPECT_EQ(dvr.reader->BitRate, 30u * (5760 / 60));
    const auto positions = fixtures::DvrHeaderPositions(run(10), layout);
    // LastFramePos is 512 bytes in front of the last header, not at it. The positions need the
    // same layout, or the 100 garbage bytes would be missing from them.
    EXPECT_EQ(dvr.reader->LastFramePos, uint32_t(positions.back() - 512));
}

TEST(DvrReader, ShortFileHasNoEndTime) {
    auto bytes = fixtures::WriteDvr({frameAt(0, 400)});
    // After the 512-byte header 487 bytes are left, less than one whole block of data.
    bytes.resize(999);
    DvrFixture dvr(bytes);
    ASSERT_TRUE(dvr.open());
    EXPECT_EQ(dvr.reader->FileSize, 999u);
    EXPECT_FALSE(dvr.reader->ReadLastHeader());
    // The start time is found, but without an end time the call as a whole fails.
    EXPECT_FALSE(dvr.reader->ReadFileInfo());
    EXPECT_EQ(dvr.reader->StartTimeFound, 1);
    EXPECT_EQ(dvr.reader->EndTimeFound, 0);
}

// A recording copied from a recorder whose first frame is cut: 912 bytes, one frame whose
// header says 3,072 bytes of data, 400 of them present.
std::vector<uint8_t> cutFirstFrame() {
    DvrFrame frame;
    frame.data.assign(3072, 0x11);
    frame.year = 24, frame.month = 5, frame.day = 5, frame.hour = 5, frame.minute = 5,
    frame.second = 5;
    auto bytes = fixtures::WriteDvr({frame});
    // 512 bytes of header and 400 of data.
    bytes.resize(912);
    return bytes;
}

TEST(DvrReader, RegressionACutFirstFrameStillTellsWhenTheRecordingStarts) {
    DvrFixture dvr(cutFirstFrame());
    ASSERT_TRUE(dvr.open());
    EXPECT_EQ(dvr.reader->FileSize, 912u);
    // The start time comes from the header; there is no end time (so the file does not open).
    EXPECT_FALSE(dvr.reader->ReadFileInfo());
    EXPECT_EQ(dvr.reader->StartTimeFound, 1);
    EXPECT_EQ(dvr.reader->StartTime, (platform::SYSTEMTIME{2024, 5, 0, 5, 5, 5, 5, 0}));
    EXPECT_EQ(dvr.reader->EndTimeFound, 0);
    EXPECT_EQ(dvr.reader->FilePos, 0u);
    // Its picture is not whole: nothing is shown.
    EXPECT_FALSE(dvr.reader->StepFrame(1, nullptr, 0, 0));
}

TEST(DvrReader, TheStartTimeIsTheFirstPlausibleHeadersEvenWhenItsDataIsCut) {
    // A cut frame (its data runs into the next header), then whole ones.
    std::vector<DvrFrame> frames = run(4);
    // 40 blocks are 20,480 bytes, while the four frames together take only 4 * 1536 = 6,144, so
    // this frame claims data beyond the end of the file.
    frames[0].blockCount = uint16_t(40);
    frames[0].second = 7;
    frames[0].minute = 1;
    DvrFixture dvr(fixtures::WriteDvr(frames));
    ASSERT_TRUE(dvr.open());
    ASSERT_TRUE(dvr.reader->ReadFileInfo());
    EXPECT_EQ(dvr.reader->StartTime, at(1, 7));
    // The start, 1:07, is later than the end, 0:03. Both are taken from their own headers, and
    // ReadFileInfo does not refuse the pair.
    EXPECT_EQ(dvr.reader->EndTime, at(0, 3));
}

TEST(DvrReader, VideoFormatOverridesTheHeaders) {
    DvrFixture dvr(fixtures::WriteDvr(run(4)));
    // Format 2 is the one with 298 rows in the crop table. It is set before the file is read and
    // must survive the headers.
    dvr.reader->VideoFormat = 2;
    ASSERT_TRUE(dvr.open());
    ASSERT_TRUE(dvr.reader->ReadFileInfo());
    EXPECT_EQ(dvr.reader->IsPal, 1);
    EXPECT_EQ(dvr.reader->FrameHeight, 298u);
}

TEST(DvrReader, HeaderVbiChannelFilterSkipsOtherChannelsBothWays) {
    std::vector<DvrFrame> frames;
    // Channel 3 is on frames 1, 3 and 5, with a different channel before each of them.
    const int channels[] = {0, 3, 1, 3, 2, 3};
    for (int i = 0; i < 6; ++i) {
        DvrFrame f = frameAt(i);
        fixtures::VbiStamp stamp;
        stamp.channel = channels[i];
        stamp.year = 24, stamp.month = 3, stamp.day = 2, stamp.second = i;
        std::vector<std::array<uint8_t, 2>> lines;
        // Lines with both bytes zero are left out, which moves the stamp up to the first rows of
        // the block; at most 14 lines are kept.
        for (const auto& l : fixtures::DefaultBlock(0, stamp))
            if (l[0] || l[1]) lines.push_back({l[0], l[1]});
        lines.resize(std::min<size_t>(lines.size(), 14));
        f.vbi = fixtures::HeaderVbiBlock(lines);
        frames.push_back(f);
    }
    DvrFixture dvr(fixtures::WriteDvr(frames));
    ASSERT_TRUE(dvr.open());
    dvr.reader->Speed = 1;
    std::vector<int> seconds;
    // The filter is one above the channel, so 4 asks for Channel 3; 0 would take all frames.
    while (dvr.reader->ReadNextHeader(true, 4)) {
        EXPECT_EQ(dvr.reader->Channel, 3);
        seconds.push_back(dvr.reader->CurrentTime.wSecond);
        // Goes over the data to the next header, as showing the frame would.
        dvr.reader->FilePos += dvr.reader->FrameLength;
    }
    EXPECT_EQ(seconds, (std::vector<int>{1, 3, 5}));

    const auto positions = fixtures::DvrHeaderPositions(frames);
    dvr.reader->Speed = -1;
    // Searching backwards from the header of frame 4 looks only in front of it, so frame 3 is the
    // first candidate. The position still ends at that frame's data, just as it does forwards.
    dvr.reader->FilePos = uint32_t(positions[4]);
    ASSERT_TRUE(dvr.reader->ReadNextHeader(true, 4));
    EXPECT_EQ(dvr.reader->CurrentTime.wSecond, 3);
    EXPECT_EQ(dvr.reader->FilePos, uint32_t(positions[3] + 512));
}

TEST(DvrReader, RegressionBackwardStepsEndOnEveryKindOfHeader) {
    readers_test::Watchdog watchdog(60);
    auto frames = run(9);
    frames[2].blockCount = 1;    // an empty frame: DecHdr accepts it, no data
    frames[4].blockCount = 0;    // BlockCount 0: a length beyond the file
    frames[6].firstOfRun = true; // PrevDistance -1
    DvrFixture dvr(fixtures::WriteDvr(frames));
    ASSERT_TRUE(dvr.open());
    ASSERT_TRUE(dvr.reader->ReadFileInfo());
    dvr.reader->Speed = 1;
    // Reads the last frame and moves behind its data, the place where playing it would have left
    // the reader.
    dvr.reader->SeekPosition(uint32_t(fixtures::DvrHeaderPositions(frames)[8]));
    dvr.reader->ReadNextHeader(true, 0);
    dvr.reader->FilePos += dvr.reader->FrameLength;
    dvr.reader->Speed = -1;
    std::vector<int> seconds;
    // Twelve tries are more than the nine frames, so the list ends because a step no longer
    // changes the time, not because the loop runs out.
    for (int i = 0; i < 12; ++i) {
        // The data does not decode, so each step fails after landing on its frame.
        const uint16_t before = dvr.reader->CurrentTime.wSecond;
        dvr.reader->StepFrame(-1, nullptr, 0, 0);
        if (dvr.reader->CurrentTime.wSecond == before) break;
        seconds.push_back(dvr.reader->CurrentTime.wSecond);
    }
    // Frame 4 is missing because its length is beyond the file, frame 2 because it has no data,
    // and frame 0 because its header is at byte 0. Frame 6 is reached and does not stop the way
    // back.
    EXPECT_EQ(seconds, (std::vector<int>{7, 6, 5, 3, 1}));
    EXPECT_EQ(dvr.hook.cleared, 0); // frame 1 starts at byte 1536
}

TEST(DvrReader, BackwardStepNearTheStartStopsPlayback) {
    // Without garbage the first header is at byte 0; 600 bytes put it between 512 and 1024, where
    // it can be reached and also stops playback.
    struct Case {
        size_t garbage;
        bool firstReachable;
    } cases[] = {{0, false}, {600, true}};
    for (const auto& c : cases) {
        auto frames = run(3);
        fixtures::DvrLayout layout;
        layout.leadingGarbage.assign(c.garbage, 0);
        DvrFixture dvr(fixtures::WriteDvr(frames, layout));
        ASSERT_TRUE(dvr.open());
        const auto positions = fixtures::DvrHeaderPositions(frames, layout);
        dvr.reader->Speed = 1;
        dvr.reader->FilePos = uint32_t(positions[2]);
        ASSERT_TRUE(dvr.reader->ReadNextHeader(true, 0));
        dvr.reader->Speed = -1;
        dvr.reader->StepFrame(-1, nullptr, 0, 0); // the data does not decode; the header is read
        EXPECT_EQ(dvr.reader->CurrentTime.wSecond, 1);
        // Frame 1 starts at byte 1536, or 2136 with the garbage, both beyond 1024, so playback
        // goes on.
        EXPECT_EQ(dvr.hook.cleared, 0);
        dvr.reader->StepFrame(-1, nullptr, 0, 0);
        // A header at byte 512 or later is reached, one before byte 1024 stops playback; one at
        // byte 0 is out of reach of a backward step.
        EXPECT_EQ(dvr.reader->CurrentTime.wSecond, c.firstReachable ? 0 : 1) << c.garbage;
        EXPECT_EQ(dvr.hook.cleared, c.firstReachable ? 1 : 0) << c.garbage;
        // Going to the first frame and searching forwards finds the header at byte 0 that the
        // backward step could not.
        EXPECT_TRUE(dvr.reader->SeekFirstFrame());
        dvr.reader->Speed = 1;
        ASSERT_TRUE(dvr.reader->ReadNextHeader(true, 0));
        EXPECT_EQ(dvr.reader->CurrentTime.wSecond, 0);
    }
}

TEST(DvrReader, SeekToStartPlusOneSecondOutsideAndNothingRead) {
    readers_test::Watchdog watchdog(60);
    auto frames = run(120);
    DvrFixture dvr(fixtures::WriteDvr(frames));
    ASSERT_TRUE(dvr.open());
    ASSERT_TRUE(dvr.reader->ReadFileInfo());
    const auto positions = fixtures::DvrHeaderPositions(frames);
    struct Case {
        int second;
        int result;
    } cases[] = {{1, 1}, {100, 1}, {37, 1}, {119, 1}, {500, 2}, {2, 1}, {-1, 2}};
    // Each seek starts where the one before it ended, so the order covers both directions: 1 to
    // 100 forwards, 100 to 37 backwards.
    for (const auto& c : cases) {
        // Case 500 follows 119, which leaves the position behind the last header. Returning to the
        // first frame puts headers ahead again, so that 2 can be told from the 0 for nothing read.
        if (c.result == 2) dvr.reader->SeekFirstFrame();
        // A negative second stands for 23:59:59 on the day before, one second ahead of the first
        // frame.
        platform::SYSTEMTIME target = c.second < 0
                                          ? platform::SYSTEMTIME{2024, 3, 0, 1, 23, 59, 59, 0}
                                          : at(c.second / 60, c.second % 60);
        ASSERT_EQ(dvr.reader->seek_datatime(&target), c.result) << c.second;
        if (c.result != 1) continue;
        // The seek leaves the position at the header itself, so the ReadNextHeader below reads the
        // target frame and not the one after it.
        EXPECT_EQ(dvr.reader->FilePos, uint32_t(positions[size_t(c.second)])) << c.second;
        dvr.reader->Speed = 1;
        ASSERT_TRUE(dvr.reader->ReadNextHeader(true, 0));
        EXPECT_EQ(dvr.reader->CurrentTime, target);
    }
    dvr.reader->SeekPosition(dvr.reader->FileSize);
    // The target lies within the recording, so the 0 comes from the position alone: no header
    // follows it, and the position is left where it was.
    platform::SYSTEMTIME target = at(0, 5);
    EXPECT_EQ(dvr.reader->seek_datatime(&target), 0);
    EXPECT_EQ(dvr.reader->FilePos, dvr.reader->FileSize);
}

TEST(DvrReader, ExportNeedsADecodedFrameAndRefusesTheRecordingItself) {
    DvrFixture dvr(fixtures::WriteDvr(run(3)));
    ASSERT_TRUE(dvr.open());
    ASSERT_TRUE(dvr.reader->ReadFileInfo());
    EXPECT_FALSE(dvr.reader->OpenRecordFile()); // no name
    // This is the file being read; opening it for the export would write over the recording.
    dvr.reader->RecordFileName = "rec.dvr";
    EXPECT_FALSE(dvr.reader->OpenRecordFile());
    dvr.reader->RecordFileName = "out.dvr";
    ASSERT_TRUE(dvr.reader->OpenRecordFile());
    EXPECT_FALSE(dvr.reader->StepFrame(1, nullptr, 0, 0)); // data does not decode
    // No picture was shown, so there is no frame to write, although the export file is open.
    EXPECT_FALSE(dvr.reader->WriteRecordFrame());
    dvr.reader->CloseRecordFile();
    // Opening already created the file; it exists and stays empty.
    EXPECT_EQ(dvr.fs.contents("out.dvr")->size(), 0u);
}
