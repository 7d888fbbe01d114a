// ".dvr" recordings of nearly 4 GiB with gigabytes without a frame (sparse files: the hole reads
// as zeros and takes no disk space): the searches find what the byte-by-byte search found, and
// cross the gap in seconds. The time bounds are generous (a shared machine, the sanitizer build);
// the byte-by-byte search took 17-25 s for one crossing in the release build. Searches that must
// read long give up when asked to stop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include <platform/MemoryFileSystem.h>
#include <testsupport/TempDir.h>

#include "ReaderTestSupport.h"
#include "fixtures/DvrWriter.h"
#include "fixtures/SparseFile.h"
#include "readers/VIMAGE_ZR611.h"

using fixtures::DvrFrame;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kLargest = 0xFFFFFFFFu; // the largest file the player opens
constexpr double kSecondsPerCrossing = 20;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

DvrFrame frameAt(int hour, int second) {
    DvrFrame f;
    f.data.assign(1024, 0x11); // the header logic never decodes a picture
    f.hour = hour;
    f.second = second;
    f.day = 2, f.month = 3, f.year = 24;
    f.qualityCode = 4;
    return f;
}

std::vector<DvrFrame> framesOfHour(int hour, int count) {
    std::vector<DvrFrame> frames;
    for (int i = 0; i < count; ++i) frames.push_back(frameAt(hour, i));
    return frames;
}

platform::SYSTEMTIME at(int hour, int second) {
    return {2024, 3, 0, 2, uint16_t(hour), 0, uint16_t(second), 0};
}

struct LargeRecording {
    testsupport::TempDir folder;
    VbiState vbi;
    std::unique_ptr<VIMAGE_ZR611> reader = std::make_unique<VIMAGE_ZR611>();

    LargeRecording(const std::vector<uint8_t>& head, const std::vector<uint8_t>& tail) {
        const std::string path = folder.file("rec.dvr");
        EXPECT_TRUE(fixtures::WriteSparseFile(path, kLargest, head, tail));
        reader->Vbi = &vbi;
        reader->FileName = path;
        EXPECT_TRUE(reader->OpenInputFile());
        EXPECT_EQ(reader->FileSize, kLargest);
    }
};

// The same over bytes held in memory (zeros there are written out: no hole to pass over).
struct MemoryRecording {
    platform::MemoryFileSystem fs;
    VbiState vbi;
    VIMAGE_ZR611 reader{nullptr, fs};

    explicit MemoryRecording(std::vector<uint8_t> bytes) {
        fs.setContents("rec.dvr", std::move(bytes));
        reader.Vbi = &vbi;
        reader.FileName = "rec.dvr";
        EXPECT_TRUE(reader.OpenInputFile());
    }
};

} // namespace

TEST(DvrLongGap, AFileOfZerosHasNoStartTime) {
    readers_test::Watchdog watchdog(300);
    LargeRecording zeros({}, {});
    const auto start = Clock::now();
    EXPECT_FALSE(zeros.reader->ReadFileInfo());
    const double seconds = secondsSince(start);
    std::printf("ReadFileInfo over 4 GiB of zeros: %.2f s\n", seconds);
    EXPECT_LT(seconds, kSecondsPerCrossing);
    EXPECT_EQ(zeros.reader->StartTimeFound, 0);
    EXPECT_EQ(zeros.reader->EndTimeFound, 0);
    // The search ended past the last place a header fits.
    EXPECT_EQ(zeros.reader->FilePos, uint32_t(kLargest - 511));
}

TEST(DvrLongGap, FramesAtBothEndsGiveTheirTimesAndTheGapIsCrossedBothWays) {
    readers_test::Watchdog watchdog(300);
    const auto headFrames = framesOfHour(10, 5);
    const auto tailFrames = framesOfHour(11, 5);
    const auto head = fixtures::WriteDvr(headFrames);
    const auto tail = fixtures::WriteDvr(tailFrames);
    const int64_t tailStart = int64_t(kLargest - tail.size());
    const int64_t lastHeadHeader = fixtures::DvrHeaderPositions(headFrames).back();
    const int64_t lastHeader = tailStart + fixtures::DvrHeaderPositions(tailFrames).back();
    LargeRecording recording(head, tail);
    VIMAGE_ZR611& reader = *recording.reader;

    ASSERT_TRUE(reader.ReadFileInfo());
    EXPECT_EQ(reader.StartTime, at(10, 0));
    EXPECT_EQ(reader.EndTime, at(11, 4));
    EXPECT_EQ(reader.LastFramePos, uint32_t(lastHeader - 512));
    EXPECT_EQ(reader.FilePos, 0u);

    // Forwards from the end of the first run to the first frame after the gap, as a step does.
    reader.Speed = 1;
    reader.FilePos = uint32_t(head.size());
    auto start = Clock::now();
    ASSERT_TRUE(reader.ReadNextHeader(true, 0));
    double seconds = secondsSince(start);
    std::printf("forward over the gap: %.2f s\n", seconds);
    EXPECT_LT(seconds, kSecondsPerCrossing);
    EXPECT_EQ(reader.CurrentTime, at(11, 0));
    EXPECT_EQ(reader.FilePos, uint32_t(tailStart + 512));

    // Backwards from just before the second run to the last frame before the gap.
    reader.Speed = -1;
    reader.FilePos = uint32_t(tailStart - 1);
    start = Clock::now();
    ASSERT_TRUE(reader.ReadNextHeader(true, 0));
    seconds = secondsSince(start);
    std::printf("backward over the gap: %.2f s\n", seconds);
    EXPECT_LT(seconds, kSecondsPerCrossing);
    EXPECT_EQ(reader.CurrentTime, at(10, 4));
    EXPECT_EQ(reader.FilePos, uint32_t(lastHeadHeader + 512));
}

// Zeros written out (no hole to pass over): the stop request is asked while the search reads
// through them, the search gives up there and the reading position stays where it was.
TEST(DvrLongGap, AStopRequestEndsTheSearchInTheGap) {
    const auto head = fixtures::WriteDvr(framesOfHour(10, 2));
    const auto tail = fixtures::WriteDvr(framesOfHour(11, 2));
    std::vector<uint8_t> bytes = head;
    bytes.resize(64 << 20);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    MemoryRecording recording(std::move(bytes));
    VIMAGE_ZR611& reader = recording.reader;
    int asked = 0;
    reader.StopRequested = [&asked] { return ++asked > 100; };
    reader.Speed = 1;
    reader.FilePos = uint32_t(head.size());
    EXPECT_FALSE(reader.ReadNextHeader(true, 0));
    EXPECT_LT(asked, 110); // ended as soon as asked, among a thousand blocks
    EXPECT_EQ(reader.FilePos, uint32_t(head.size()));
    EXPECT_FALSE(reader.StepFrame(1, nullptr, 0, 0));
    EXPECT_EQ(reader.FilePos, uint32_t(head.size()));
    reader.StopRequested = nullptr;
    EXPECT_TRUE(reader.ReadNextHeader(true, 0));
    EXPECT_EQ(reader.CurrentTime, at(11, 0));
}

// Every position a header that is no frame (sync bytes, a length beyond the file): each one is
// read and refused, and the stop request is asked at each.
TEST(DvrLongGap, AStopRequestEndsASearchThroughRefusedHeaders) {
    std::vector<uint8_t> bytes(2 << 20, 0);
    for (size_t at = 0; at + 20 <= bytes.size(); at += 20) {
        bytes[at] = 0x34, bytes[at + 1] = 0x12, bytes[at + 2] = 0x78, bytes[at + 3] = 0x56;
        // BlockCount 0 (bytes 16-17) says 0xFFFFFE00 bytes of data.
    }
    MemoryRecording recording(std::move(bytes));
    VIMAGE_ZR611& reader = recording.reader;
    int asked = 0;
    reader.StopRequested = [&asked] { return ++asked > 1000; };
    reader.Speed = 1;
    EXPECT_FALSE(reader.StepFrame(1, nullptr, 0, 0));
    EXPECT_LT(asked, 1010); // ended as soon as asked, among 100,000 candidates
    EXPECT_EQ(reader.FilePos, 0u);
}
