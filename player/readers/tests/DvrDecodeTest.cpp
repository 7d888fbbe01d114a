// The ".dvr" source on recordings made by the test encoder: frames decode, so stepping,
// exporting and seeking can be checked on what is shown.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <platform/MemoryFileSystem.h>

#include "DvrWriter.h"
#include "PictureEncoder.h"
#include "RecordingGenerator.h"
#include "TestPicture.h"
#include "ReaderTestSupport.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_ZR611.h"

namespace enc = zunder::enc;

namespace {

constexpr enc::FrameTime kStart{2024, 1, 2, 3, 4, 5};

// frames at 30 per second, channels in turn; one encoded picture per channel, reused.
std::vector<uint8_t> recording(int frames, const std::vector<int>& channels, size_t& frameBytes) {
    // The map outlives the call, so a channel's picture is encoded once and then shared by all
    // tests in the process. That holds only while the picture depends on nothing but the channel.
    static std::map<int, std::vector<uint8_t>> pictures;
    std::ostringstream out;
    enc::DvrWriter writer(out);
    for (int i = 0; i < frames; ++i) {
        const int channel = channels[size_t(i) % channels.size()];
        auto& data = pictures[channel];
        if (data.empty())
            data = enc::encodePicture(enc::makeTestPicture({ZUNDER_NTSC_HEIGHT, channel, 0}));
        enc::FrameHeaderFields fields;
        // Integer division puts 30 frames on one second: frame 29 still carries kStart, frame 30
        // is the first one a second later.
        fields.time = enc::addSeconds(kStart, i / 30);
        // The first status flag is set on odd frames and the title counts from 1, so frame 4 of
        // channels 0, 1, 2 is on channel 1 with flag 0 and "CAM 2".
        fields.vbi = enc::makeVbiBlock(
            enc::defaultVbiLines(channel, {i % 2 == 1, false, false, false},
                                 "CAM " + std::to_string(channel + 1), fields.time));
        writer.append(fields, data);
    }
    frameBytes = 512 + pictures[channels[0]].size();
    const std::string bytes = out.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The third field is the day of the week and stays 0, as do the milliseconds at the end. Negative
// values work too: at(-5) is 03:04:00, before the recording begins.
platform::SYSTEMTIME at(int secondsAfterStart) {
    const auto t = enc::addSeconds(kStart, secondsAfterStart);
    return {uint16_t(t.year),   uint16_t(t.month),  0, uint16_t(t.day), uint16_t(t.hour),
            uint16_t(t.minute), uint16_t(t.second), 0};
}

// The reader is given pointers to buffers and vbi and works on fs, so it is declared last: members
// are destroyed in reverse order, and the reader goes before what it uses.
struct Decoded {
    platform::MemoryFileSystem fs;
    ChannelFrameBuffers buffers;
    VbiState vbi;
    // Sized for the taller PAL picture, so an NTSC one fits as well.
    std::vector<uint8_t> rgb = std::vector<uint8_t>(ZUNDER_RGB_SIZE(ZUNDER_PAL_HEIGHT));
    std::unique_ptr<VIMAGE_ZR611> reader;

    // Nothing is opened here, which lets a test set VideoProtocol on the reader before open().
    explicit Decoded(const std::vector<uint8_t>& bytes) {
        fs.setContents("rec.dvr", bytes);
        reader = std::make_unique<VIMAGE_ZR611>(&buffers, fs);
        reader->Vbi = &vbi;
        reader->FileName = "rec.dvr";
    }
    bool open() { return reader->OpenInputFile() && reader->ReadFileInfo(); }
    // Speed gets the same signed count as StepFrame, so the two agree on the direction. Channel 0
    // lets all channels through; otherwise the filter is one above the reader's Channel, so 2
    // shows Channel 1.
    bool step(int count, int channel = 0) {
        reader->Speed = count;
        return reader->StepFrame(count, rgb.data(), channel, 0);
    }
};

} // namespace

TEST(DvrDecode, StepsShowEachChannelWithItsStamp) {
    size_t frameBytes = 0;
    Decoded dvr(recording(6, {0, 1, 2}, frameBytes));
    ASSERT_TRUE(dvr.open());
    EXPECT_EQ(dvr.reader->StartTime, at(0));
    // Ones mark the slot before anything is decoded, so a byte written past the end of the picture
    // would show.
    std::fill_n(dvr.buffers.Slot(2), ChannelFrameBuffers::SlotBytes, uint8_t(1));
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(dvr.step(1)) << i;
        EXPECT_EQ(dvr.reader->Channel, i % 3);
        EXPECT_EQ(dvr.reader->Title, "CAM " + std::to_string(i % 3 + 1));
        EXPECT_EQ(dvr.reader->StatusFlags[0], i % 2);
        EXPECT_EQ(dvr.reader->CurrentTime, at(0));
        EXPECT_EQ(dvr.reader->FrameCopy.size(), dvr.reader->FrameLength);
    }
    // The slot holds the 253 rows of the decoded picture and nothing beyond them.
    const uint8_t* slot = dvr.buffers.Slot(2);
    // 2160 bytes are one row, 720 pixels of three bytes. The last frame shown is frame 5, on
    // channel 2, so rgb and slot 2 must hold the same picture.
    EXPECT_TRUE(std::equal(dvr.rgb.begin(), dvr.rgb.begin() + 253 * 2160, slot));
    EXPECT_EQ(slot[253 * 2160], 1);
    // Six frames were shown, so the seventh step runs into the end of the file.
    EXPECT_FALSE(dvr.step(1));
}

TEST(DvrDecode, BackwardAndFastSteps) {
    size_t frameBytes = 0;
    Decoded dvr(recording(12, {0, 1, 2, 3}, frameBytes));
    ASSERT_TRUE(dvr.open());
    // Nothing is shown yet, so the first of the five steps lands on frame 0 and the fifth on frame
    // 4; 4 % 4 gives channel 0.
    ASSERT_TRUE(dvr.step(5));
    EXPECT_EQ(dvr.reader->Channel, 0); // frame 4
    ASSERT_TRUE(dvr.step(1));
    EXPECT_EQ(dvr.reader->Channel, 1); // frame 5
    ASSERT_TRUE(dvr.step(-1));
    EXPECT_EQ(dvr.reader->Channel, 0); // frame 4
    ASSERT_TRUE(dvr.step(-3));
    EXPECT_EQ(dvr.reader->Channel, 1); // frame 1
    // Steps count from the frame shown last: 1 + 9 = 10, and 10 % 4 gives channel 2.
    ASSERT_TRUE(dvr.step(9));
    EXPECT_EQ(dvr.reader->Channel, 2); // frame 10
}

TEST(DvrDecode, DefaultChannelFilterSkipsFramesWithoutDecoding) {
    size_t frameBytes = 0;
    Decoded dvr(recording(9, {0, 1, 2}, frameBytes));
    ASSERT_TRUE(dvr.open());
    int shown = 0;
    // The filter leaves frames 1, 4 and 7 of the nine; the step after frame 7 finds no further
    // match and ends the loop.
    while (dvr.step(1, 2)) {
        EXPECT_EQ(dvr.reader->Channel, 1);
        ++shown;
    }
    EXPECT_EQ(shown, 3);
}

TEST(DvrDecode, ExportOfThreeFramesReadsBackEqual) {
    size_t frameBytes = 0;
    const auto bytes = recording(5, {0, 1, 2}, frameBytes);
    Decoded dvr(bytes);
    ASSERT_TRUE(dvr.open());
    dvr.reader->RecordFileName = "out.dvr";
    ASSERT_TRUE(dvr.reader->OpenRecordFile());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(dvr.step(1));
        EXPECT_TRUE(dvr.reader->WriteRecordFrame());
        EXPECT_FALSE(dvr.reader->WriteRecordFrame()); // once per shown frame
    }
    dvr.reader->CloseRecordFile();
    const auto exported = *dvr.fs.contents("out.dvr");
    size_t threeRecords = 0; // each record is BlockCount blocks
    // The sum so far is also the offset of the next record, so each turn reads the block count of
    // the record it stands on. The count is little-endian: bytes 5 and 1 would mean 261 blocks,
    // 133,632 bytes.
    for (int i = 0; i < 3; ++i)
        threeRecords += 512u * (bytes[threeRecords + 16] | bytes[threeRecords + 17] << 8);
    ASSERT_EQ(exported.size(), threeRecords);
    // Export copies records unchanged, headers included, so the new file equals the beginning of
    // the old one.
    EXPECT_TRUE(std::equal(exported.begin(), exported.end(), bytes.begin()));

    Decoded again(exported);
    ASSERT_TRUE(again.open());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(again.step(1));
        EXPECT_EQ(again.reader->Channel, i);
    }
    EXPECT_FALSE(again.step(1));
}

TEST(DvrDecode, SeekToStartPlusOneSecondShowsThatSecondNext) {
    readers_test::Watchdog watchdog(60);
    size_t frameBytes = 0;
    // 90 frames fill seconds 0, 1 and 2; the last is frame 89, and 89 / 30 = 2 gives the end time.
    Decoded dvr(recording(90, {0, 1}, frameBytes));
    ASSERT_TRUE(dvr.open());
    EXPECT_EQ(dvr.reader->EndTime, at(2));
    platform::SYSTEMTIME target = at(1);
    // A seek that returns 1 stops in front of the frame it found. The next step therefore shows
    // that frame and does not go past it.
    ASSERT_EQ(dvr.reader->seek_datatime(&target), 1);
    ASSERT_TRUE(dvr.step(1));
    EXPECT_EQ(dvr.reader->CurrentTime, at(1));
    // A time before the recording gives 2, the result for a target outside it.
    target = at(-5);
    EXPECT_EQ(dvr.reader->seek_datatime(&target), 2);
}

namespace {

// A Pelco block painted into the picture rows under the 10-row VBI stripe: lines 10-22.
enc::YuvPicture pelcoPicture(int channel) {
    enc::YuvPicture picture = enc::YuvPicture::blank(ZUNDER_NTSC_HEIGHT);
    // 128 is neutral chroma, so the block is made of brightness alone.
    std::fill(picture.u.begin(), picture.u.end(), uint8_t(128));
    std::fill(picture.v.begin(), picture.v.end(), uint8_t(128));
    std::array<std::array<uint8_t, 2>, 13> lines{};
    lines[0] = {0x90, 0};
    lines[1] = {0x01, uint8_t(channel)};
    lines[2] = {0x92, 0};
    lines[3] = {'P', 'T'};
    lines[10] = {0x40 | 12, 34};                                // minute 12, second 34
    // The first byte is 5 << 2 = 20, the month above the two lowest bits. The second is 192 + 7 =
    // 199, the low three bits of the day above a five-bit hour.
    lines[11] = {uint8_t((5 << 2) | 0), uint8_t((6 << 5) | 7)}; // May, day 6, hour 7
    lines[12] = {0, 24};
    for (size_t row = 0; row < lines.size(); ++row) {
        uint8_t* y = picture.y.data() + row * 720;
        // Four lit pixels stand directly before the first bit at 24, so even a row of zero bits
        // has a lit start.
        std::fill_n(y + 20, 4, uint8_t(235));
        // Bits go out highest first, the first byte before the second; bit 8, the top of the
        // second byte, starts at pixel 24 + 8 * 44 = 376.
        for (int bit = 0; bit < 16; ++bit)
            if ((lines[row][size_t(bit / 8)] >> (7 - bit % 8)) & 1)
                std::fill_n(y + 24 + 44 * bit, 44, uint8_t(235));
    }
    return picture;
}

} // namespace

TEST(DvrDecode, PelcoChannelFilterDecodesAndStepsOverOtherChannels) {
    std::ostringstream out;
    enc::DvrWriter writer(out);
    const std::vector<uint8_t> pictures[2] = {enc::encodePicture(pelcoPicture(0)),
                                              enc::encodePicture(pelcoPicture(1))};
    for (int i = 0; i < 6; ++i) {
        enc::FrameHeaderFields fields;
        // All headers carry kStart, so the time expected below, 6 May 07:12:34, can only come from
        // the painted rows.
        fields.time = enc::addSeconds(kStart, 0);
        writer.append(fields, pictures[i % 2]);
    }
    const std::string bytes = out.str();
    Decoded dvr(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    dvr.reader->VideoProtocol = VBI_PELCO;
    ASSERT_TRUE(dvr.open());
    int shown = 0;
    // Channel 1 is painted into frames 1, 3 and 5, which makes three matches before the end of the
    // file.
    while (dvr.step(1, 2)) {
        EXPECT_EQ(dvr.reader->Channel, 1);
        EXPECT_EQ(dvr.reader->Title, "PT");
        EXPECT_EQ(dvr.reader->CurrentTime, (platform::SYSTEMTIME{2024, 5, 0, 6, 7, 12, 34, 0}));
        ++shown;
    }
    EXPECT_EQ(shown, 3);
    // A protocol changed while playing moves the crop margins at the next decoded frame.
    dvr.reader->SeekFirstFrame();
    ASSERT_TRUE(dvr.step(1));
    EXPECT_EQ(dvr.reader->CropTop, 32);
    dvr.reader->VideoProtocol = VBI_ROBOT;
    // Setting the protocol alone moves nothing; the margins are still those of Pelco until the
    // next step.
    EXPECT_EQ(dvr.reader->CropTop, 32);
    // Only the margins matter here, so the result of the step is not checked.
    dvr.step(1);
    EXPECT_EQ(dvr.reader->CropTop, 27);
    EXPECT_EQ(dvr.reader->CropLeft, 50);
}

TEST(DvrDecode, FramesLongerThan81BlocksAreCopiedAndExportedWhole) {
    std::ostringstream out;
    enc::DvrWriter writer(out);
    std::vector<uint8_t> data =
        enc::encodePicture(enc::makeTestPicture({ZUNDER_NTSC_HEIGHT, 0, 0}));
    // Zeros behind the encoded picture lengthen the frame without keeping it from decoding.
    data.resize(100 * 512, 0); // 101 blocks with the header
    enc::FrameHeaderFields fields;
    fields.time = kStart;
    writer.append(fields, data);
    writer.append(fields, data);
    const std::string bytes = out.str();
    Decoded dvr(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(dvr.open());
    dvr.reader->RecordFileName = "out.dvr";
    ASSERT_TRUE(dvr.reader->OpenRecordFile());
    ASSERT_TRUE(dvr.step(1));
    // FrameLength counts the data without the 512-byte header, while the exported record below has
    // both: 100 blocks here, 101 there.
    EXPECT_EQ(dvr.reader->FrameLength, 100u * 512);
    EXPECT_EQ(dvr.reader->FrameCopy.size(), 100u * 512);
    ASSERT_TRUE(dvr.reader->WriteRecordFrame());
    dvr.reader->CloseRecordFile();
    const auto exported = *dvr.fs.contents("out.dvr");
    // The recording holds two such frames, but only the one shown and written may reach the
    // export.
    ASSERT_EQ(exported.size(), 101u * 512);
    EXPECT_TRUE(std::equal(exported.begin(), exported.end(),
                           reinterpret_cast<const uint8_t*>(bytes.data())));
}
