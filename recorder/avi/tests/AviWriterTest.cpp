/*
 * Writes small parts through AviWriter and checks the bytes that come out. An in-memory file
 * system lets tests limit the space and look at the files left behind; the test of a refused file
 * uses a real temporary folder, because it takes the file's identity from the posix file system. A
 * complete part goes through Open, one WriteFrame per picture with its stamp, then Close, and is
 * parsed back by readAvi, whose error must be empty before the fields are compared.
 */
#include "recorder/avi/AviWriter.h"

#include "AviTestData.h"
#include <recordertest/RiffReader.h>
#include <recordertest/TempDir.h>
#include "platform/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>

using namespace recorder;
using namespace recorder::test;

namespace {

// Keeps all 20 bytes, the closing NUL included, because the text chunk is compared whole.
std::vector<uint8_t> asBytes(const std::array<char, 20>& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

TEST(AviWriter, TwoStreamsInterleavedPaddedIndexedAndPatched) {
    platform::MemoryFileSystem disk;
    AviWriter writer(disk);
    ASSERT_TRUE(writer.Open("out.avi", 720, 576));
    // RIFF chunks start at even offsets, so the pictures of 1001 and 7 bytes need a pad byte after
    // them and the one of 2000 does not.
    const std::vector<std::vector<uint8_t>> pictures = {fakePicture(1001, 1), fakePicture(2000, 2),
                                                        fakePicture(7, 3)};
    for (size_t i = 0; i < pictures.size(); ++i)
        ASSERT_TRUE(writer.WriteFrame(pictures[i], stampText(int(i))));
    ASSERT_TRUE(writer.Close());

    const AviFile avi = readAvi(*disk.contents("out.avi"));
    ASSERT_EQ(avi.error, "");
    // 1,000,000 * 1001 / 30000 = 33,366.67 microseconds, rounded up to 33,367.
    EXPECT_EQ(avi.microSecPerFrame, 33367u);
    EXPECT_EQ(avi.flags & 0x10u, 0x10u) << "AVIF_HASINDEX";
    EXPECT_EQ(avi.totalFrames, 3u);
    EXPECT_EQ(avi.streams, 2u);
    EXPECT_EQ(avi.width, 720u);
    EXPECT_EQ(avi.height, 576u);
    ASSERT_EQ(avi.streamInfo.size(), 2u);
    const AviStreamInfo& video = avi.streamInfo[0];
    EXPECT_EQ(video.type, "vids");
    EXPECT_EQ(video.handler, "MJPG");
    EXPECT_EQ(video.scale, 1001u);
    EXPECT_EQ(video.rate, 30000u);
    EXPECT_EQ(video.length, 3u);
    // Zero says that samples vary in size, as JPEG pictures do; the text stream below states a
    // fixed 20 bytes instead.
    EXPECT_EQ(video.sampleSize, 0u);
    ASSERT_EQ(video.format.size(), 40u);
    EXPECT_EQ(riff::u32(video.format, 0), 40u);
    EXPECT_EQ(riff::u32(video.format, 4), 720u);
    EXPECT_EQ(riff::u32(video.format, 8), 576u);
    EXPECT_EQ(riff::u16(video.format, 12), 1u);
    EXPECT_EQ(riff::u16(video.format, 14), 24u);
    EXPECT_EQ(riff::cc(video.format, 16), "MJPG");
    const AviStreamInfo& text = avi.streamInfo[1];
    EXPECT_EQ(text.type, "txts");
    EXPECT_EQ(text.handler, "draw");
    EXPECT_EQ(text.sampleSize, 20u);
    EXPECT_EQ(text.length, 3u);
    // The rectangle is left, top, right, bottom: a strip 320 wide and 20 high.
    EXPECT_EQ((std::array<int16_t, 4>{text.frame[0], text.frame[1], text.frame[2], text.frame[3]}),
              (std::array<int16_t, 4>{0, 220, 320, 240}));
    EXPECT_EQ(text.format, (std::vector<uint8_t>{4, 0, 0, 0}));

    // Three pictures give six chunks, because each is followed by its text: video at the even
    // positions, text at the odd ones.
    ASSERT_EQ(avi.movi.size(), 6u);
    ASSERT_EQ(avi.index.size(), 6u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(avi.movi[2 * i].ckid, "00dc");
        EXPECT_EQ(avi.movi[2 * i + 1].ckid, "01tx");
        // Equal bytes mean equal lengths too, so a pad byte counted into the 1001-byte picture
        // would fail here.
        EXPECT_EQ(avi.index[2 * i].bytes, pictures[i]);
        EXPECT_EQ(avi.index[2 * i + 1].bytes, asBytes(stampText(int(i))));
        EXPECT_EQ(avi.index[2 * i].flags, AVIIF_KEYFRAME);
        EXPECT_EQ(avi.index[2 * i + 1].flags, AVIIF_KEYFRAME);
    }
}

TEST(AviWriter, RefusesTheFileBeingPlayed) {
    TempDir dir;
    const std::string recording = dir.file("chl01.dbt");
    writeBytes(recording, {1, 2, 3});
    // The recording must exist by now: its identity is looked up on disk and dereferenced
    // unchecked.
    const platform::FileIdentity played = *platform::FileSystem::posix().identityOf(recording);
    AviWriter writer;
    EXPECT_FALSE(writer.Open(recording, 8, 8, std::span(&played, 1)));
    EXPECT_EQ(readBytes(recording), (std::vector<uint8_t>{1, 2, 3}));
    // The same writer and the same refused list work with another path, so a refusal neither
    // blocks the writer nor depends on the list merely being non-empty.
    EXPECT_TRUE(writer.Open(dir.file("out.avi"), 8, 8, std::span(&played, 1)));
}

// Disk full at every point of a part: the part is abandoned - no file of that name is left (or
// the one that was there stays as it was), no temporary file either - and the failure is
// reported, naming the file. A part that completes takes its name whole.
TEST(AviWriter, DiskFullLeavesNoPartAndAnyOldFileAsItWas) {
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    // A large pair takes 8 + 300001 + 1 pad + 8 + 20 = 300,038 bytes, so 2,300,000 holds seven
    // pairs but not eight. A small pair takes 46, so eight add 368 to the 312 bytes of headers:
    // 680 fits in 700, and the index then runs out of room.
    struct Row {
        size_t pictureSize;
        uint64_t capacity;
    } rows[] = {
        {300001, 100},     {300001, 320},     {300001, 400000}, {300001, 700000}, {300001, 1300000},
        {300001, 1600000}, {300001, 2300000}, {10, 700}, // every pair fits, the index does not
    };
    for (const bool existed : {false, true}) {
        for (const auto& [pictureSize, capacity] : rows) {
            const std::vector<uint8_t> picture = fakePicture(pictureSize, 9);
            platform::MemoryFileSystem disk;
            if (existed) disk.setContents("out.avi", old);
            platform::MemoryFileFaults faults;
            // The old file takes up space as well; adding its size leaves the new part the same
            // room in both rounds.
            faults.capacity = capacity + (existed ? old.size() : 0);
            disk.setFaults(faults);
            AviWriter writer(disk);
            if (writer.Open("out.avi", 64, 48)) {
                for (int i = 0; i < 8 && writer.WriteFrame(picture, stampText(i)); ++i) {}
                // Close must report the failure whether a WriteFrame met it first or, as with the
                // 10-byte pictures, the space runs out at the index.
                EXPECT_FALSE(writer.Close()) << capacity;
            } else {
                // Open may fail just when the headers themselves do not fit; from 312 bytes on,
                // the failure has to come later.
                EXPECT_LT(capacity, 312u);
            }
            EXPECT_TRUE(writer.HasFailed());
            EXPECT_EQ(writer.GetError(), ENOSPC) << capacity;
            EXPECT_NE(writer.GetErrorText().find("out.avi: "), std::string::npos)
                << writer.GetErrorText();
            if (existed) {
                EXPECT_EQ(disk.contents("out.avi"), old) << capacity;
                EXPECT_NE(writer.GetErrorText().find("left as it was"), std::string::npos)
                    << writer.GetErrorText();
                EXPECT_EQ(disk.paths(), std::vector<std::string>{"out.avi"}) << capacity;
            } else {
                EXPECT_EQ(disk.paths(), std::vector<std::string>{}) << capacity;
            }
        }
    }
}

// Until Close completes it, a part does not replace the file of its name.
TEST(AviWriter, APartTakesItsNameOnlyWhenComplete) {
    platform::MemoryFileSystem disk;
    disk.setContents("out.avi", {'o', 'l', 'd'});
    AviWriter writer(disk);
    ASSERT_TRUE(writer.Open("out.avi", 64, 48));
    ASSERT_TRUE(writer.WriteFrame(fakePicture(2000000, 1), stampText(0)));
    EXPECT_EQ(disk.contents("out.avi"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    ASSERT_TRUE(writer.Close());
    const AviFile avi = readAvi(*disk.contents("out.avi"));
    ASSERT_EQ(avi.error, "");
    EXPECT_EQ(avi.totalFrames, 1u);
    EXPECT_EQ(disk.paths(), std::vector<std::string>{"out.avi"});
}
