// StoreRgbFrame: slot rows, crop, channel chosen after the VBI read, chroma of the last line.
// StoreRgbFields: both fields as two StoreRgbFrame calls leave the slots.
#include <gtest/gtest.h>

#include <random>

#include "MpegRgbOutput.h"
#include "mpeg/MpegTables.h"
#include "mpegtest/MpegTestSupport.h"

namespace {

struct Sequence {
    mpeg_test::FakeHost host;
    mpeg::MpegDecoder decoder{&host};

    Sequence(int width, int height, int chromaFormat = mpeg::CHROMA420) {
        auto& s = decoder.State();
        s.headers.horizontal_size = width;
        s.headers.vertical_size = height;
        s.headers.chroma_format = chromaFormat;
        s.headers.progressive_sequence = 0;
        s.base.mpeg2Flag = 1;
        s.sequenceHeaderSeen = true;
        EXPECT_TRUE(decoder.InitSequence());
        // Luma of frame line l: 16 + l % 200 (a grey of l % 200 once converted).
        auto& f = s.frames;
        for (int l = 0; l < f.codedPictureHeight; ++l)
            for (int x = 0; x < f.codedPictureWidth; ++x)
                f.forward->plane[0][l * f.codedPictureWidth + x] =
                    static_cast<std::uint8_t>(16 + l % 200);
    }
    const std::uint8_t* Row(int channel, int row) const {
        return host.slots.data() + channel * mpeg::kSlotBytes + row * mpeg::kSlotRowBytes;
    }
};

TEST(StoreRgbFrame, SecondFieldFillsRowsBelowTheCropBottomUp) {
    Sequence seq(720, 480);
    seq.host.cropTop = 15;
    const auto& f = seq.decoder.State().frames;
    mpeg::StoreRgbFrame(seq.decoder.State(), *f.forward, f.codedPictureWidth,
                        2 * f.codedPictureWidth, 240);
    EXPECT_EQ(seq.host.vbiCalls, 1);
    EXPECT_EQ(seq.host.lastLuma.data, f.forward->plane[0] + 720);
    for (int row = 1; row <= 225; ++row) {
        const int line = 2 * (240 - row) + 1; // field line 240 - row of the second field
        EXPECT_EQ(seq.Row(0, row)[0], line % 200) << row;
        EXPECT_EQ(seq.Row(0, row)[3 * 719 + 2], line % 200) << row;
    }
    for (int row : {0, 226, 240, 300}) EXPECT_EQ(seq.Row(0, row)[0], 0xAA) << row;
}

TEST(StoreRgbFrame, ChannelIsTakenAfterTheTimeStampWasRead) {
    Sequence seq(352, 480);
    seq.host.channelOnVbi = 3;
    const auto& f = seq.decoder.State().frames;
    mpeg::StoreRgbFrame(seq.decoder.State(), *f.forward, 0, 2 * f.codedPictureWidth, 240);
    EXPECT_EQ(seq.Row(3, 240)[0], 0); // field line 0
    EXPECT_EQ(seq.Row(0, 240)[0], 0xAA);
    // Rows are always 2160 bytes: columns beyond the picture keep their contents.
    EXPECT_EQ(seq.Row(3, 240)[3 * 352], 0xAA);
}

TEST(StoreRgbFrame, TallPicturesAreClippedIntoTheSlot) {
    Sequence seq(720, 1200);
    const auto& f = seq.decoder.State().frames;
    mpeg::StoreRgbFrame(seq.decoder.State(), *f.forward, f.codedPictureWidth,
                        2 * f.codedPictureWidth, 600);
    EXPECT_EQ(seq.Row(0, 575)[0], 1 % 200); // first line of the second field
    EXPECT_EQ(seq.Row(0, 1)[0], (2 * 574 + 1) % 200);
    EXPECT_EQ(seq.Row(0, 0)[0], 0xAA);
}

// Interlaced 4:2:0: chroma rows alternate between the fields, so field line i takes chroma row
// 2 (i / 2) of the top field or 2 (i / 2) + 1 of the bottom field, never the other field's.
TEST(StoreRgbFrame, EachFieldTakesTheChromaLinesOfItsOwnField) {
    Sequence seq(64, 64);
    auto& f = seq.decoder.State().frames;
    for (int row = 0; row < f.chromaHeight; ++row)
        for (int x = 0; x < f.chromaWidth; ++x) {
            f.forward->plane[1][row * f.chromaWidth + x] = 128;
            // Red for the top field's chroma rows, none for the bottom field's.
            f.forward->plane[2][row * f.chromaWidth + x] = row % 2 == 0 ? 228 : 128;
        }
    const int width = f.codedPictureWidth;
    for (int field : {0, 1}) {
        mpeg::StoreRgbFrame(seq.decoder.State(), *f.forward, field * width, 2 * width, 32);
        for (int i = 0; i < 32; ++i) {
            const std::uint8_t* pixel = seq.Row(0, 32 - i);
            const int grey = (2 * i + field) % 200;
            EXPECT_EQ(pixel[2] > grey + 50, field == 0) << "field " << field << " line " << i;
            EXPECT_EQ(pixel[0], grey) << "field " << field << " line " << i;
        }
    }
}

// A progressive frame shown as its even lines takes chroma row i for line 2i.
TEST(StoreRgbFrame, ProgressiveFrameLinesTakeTheirOwnChromaRow) {
    Sequence seq(64, 64);
    auto& s = seq.decoder.State();
    s.headers.progressive_frame = 1;
    auto& f = s.frames;
    for (int row = 0; row < f.chromaHeight; ++row)
        for (int x = 0; x < f.chromaWidth; ++x)
            f.forward->plane[2][row * f.chromaWidth + x] = std::uint8_t(128 + row);
    mpeg::StoreRgbFrame(s, *f.forward, 0, 2 * f.codedPictureWidth, 32);
    for (int i = 0; i < 32; ++i) {
        const std::uint8_t* pixel = seq.Row(0, 32 - i);
        const int v = i; // Cr - 128 of chroma row i
        EXPECT_EQ(pixel[2], std::min(255, (2 * i) % 200 + v + (v >> 2) + (v >> 3))) << i;
    }
}

// The first field is left out only where the second one overwrites it: every chroma format, the
// width of the slot and a narrower one, one channel or two, and a crop the second field's stamp
// raises. Random planes; the slots, the time stamps read and the channels reported must be those
// of two StoreRgbFrame calls.
TEST(StoreRgbFields, LeavesTheSlotsAsTwoFieldStores) {
    struct Case {
        int chromaFormat, width;
        std::vector<int> channels;
        std::vector<int> crops;
    };
    const Case cases[] = {
        {mpeg::CHROMA420, 720, {0}, {15}},     {mpeg::CHROMA420, 720, {2, 5}, {15}},
        {mpeg::CHROMA422, 720, {0}, {0}},      {mpeg::CHROMA422, 200, {7, 3}, {0}},
        {mpeg::CHROMA444, 720, {4}, {15}},     {mpeg::CHROMA444, 200, {1, 9}, {15}},
        {mpeg::CHROMA420, 200, {0}, {20, 10}}, {mpeg::CHROMA444, 720, {0}, {10, 20}},
    };
    std::mt19937 rng(576);
    for (const Case& c : cases) {
        const std::string what = "format " + std::to_string(c.chromaFormat) + " width " +
                                 std::to_string(c.width) + " channels " +
                                 std::to_string(c.channels.size()) + " crop " +
                                 std::to_string(c.crops.front());
        Sequence twice(c.width, 480, c.chromaFormat), fields(c.width, 480, c.chromaFormat);
        auto& planes = *twice.decoder.State().frames.forward;
        for (std::uint8_t& b : planes.storage) b = static_cast<std::uint8_t>(rng());
        auto& copy = *fields.decoder.State().frames.forward;
        std::copy(planes.storage.begin(), planes.storage.end(), copy.storage.begin());
        for (Sequence* seq : {&twice, &fields}) {
            seq->host.channelPerVbi = c.channels;
            seq->host.cropPerVbi = c.crops;
        }
        const int width = twice.decoder.State().frames.codedPictureWidth;
        for (int field : {0, 1})
            mpeg::StoreRgbFrame(twice.decoder.State(), planes, field * width, 2 * width, 240);
        EXPECT_EQ(mpeg::StoreRgbFields(fields.decoder.State(), copy, 240), 2) << what;
        EXPECT_TRUE(fields.host.slots == twice.host.slots) << what;
        EXPECT_EQ(fields.host.vbiCalls, 2) << what;
        EXPECT_EQ(fields.host.stored, twice.host.stored) << what;
    }
}

} // namespace
