// Begin and DecodeLine: the state table, line counts, lengths and the failure results.
#include <gtest/gtest.h>

#include <jpegtest/JpegStreams.h>
#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

// Checks what a caller of Begin and DecodeLine sees: 0 for each line, 1 after the last, -1 when no
// line can be had and -227 when decoding fails on the way. Pictures are encoded in memory with a
// chosen size and sampling, some are then damaged at a marker, and the decoder is run line by
// line. The parameterised test covers sound pictures in several layouts with both settings of the
// mmx switch. The others cover damage inside the scan, a refused scan layout and segments behind
// the data.
EncodeOptions Size(int width, int height, int components, int h, int v) {
    return Layout(width, height, components, h, v);
}

struct LineCase {
    const char* name;
    EncodeOptions options;
    // Width times 4 for colour and times 1 for grey, without padding: 17 colour pixels give 68
    // bytes, 10 grey ones give 10.
    int lineBytes;
};

class LineCountTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCountTest, HandsOutEveryLineOnceThenOne) {
    for (bool mmx : {true, false}) {
        const Bytes jpeg = EncodeJpeg(GetParam().options);
        CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
        CJpegDecoder decoder(&stream, mmx);
        unsigned char* line = nullptr;
        // An arbitrary value no line can have, to show that a refused call leaves the length
        // unwritten.
        int length = -5;
        EXPECT_EQ(decoder.DecodeLine(&line, &length), -1); // before Begin
        EXPECT_EQ(length, -5);
        ASSERT_EQ(decoder.Begin(), 0);
        // A repeated Begin succeeds and skips nothing: the full height is still handed out below.
        EXPECT_EQ(decoder.Begin(), 0);
        for (int y = 0; y < GetParam().options.height; ++y) {
            ASSERT_EQ(decoder.DecodeLine(&line, &length), 0) << y;
            ASSERT_EQ(length, GetParam().lineBytes);
            // Grey lines have one byte a pixel and so no fourth byte to check.
            if (decoder.GetBytesPerPixel() == 4) {
                for (int x = 0; x < GetParam().options.width; ++x) ASSERT_EQ(line[4 * x + 3], 0);
            }
        }
        // Cleared so that the last check proves the calls after the end leave the pointer alone.
        line = nullptr;
        EXPECT_EQ(decoder.DecodeLine(&line, &length), 1);
        EXPECT_EQ(decoder.DecodeLine(&line, &length), 1);
        EXPECT_EQ(line, nullptr);
    }
}

// Apart from the first, these sizes leave blocks partly filled. With 2x2 sampling an MCU covers 16
// pixels, so a width of 17 needs a second MCU for a single column, and the line must still end
// after 17 pixels.
INSTANTIATE_TEST_SUITE_P(Layouts, LineCountTest,
                         ::testing::Values(LineCase{"h2v2_16x16", Size(16, 16, 3, 2, 2), 64},
                                           LineCase{"grey_width_10", Size(10, 9, 1, 1, 1), 10},
                                           LineCase{"colour_width_1", Size(1, 3, 3, 1, 1), 4},
                                           LineCase{"h1v1_height_17", Size(24, 17, 3, 1, 1), 96},
                                           LineCase{"h2v2_width_17", Size(17, 17, 3, 2, 2), 68},
                                           LineCase{"h1v2_odd", Size(9, 21, 3, 1, 2), 36},
                                           LineCase{"h2v1_odd", Size(23, 5, 3, 2, 1), 92}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first restart marker of a picture with an interval of one MCU, renumbered.
Bytes WithBrokenRestart() {
    EncodeOptions o = Size(64, 32, 3, 2, 2);
    o.restartInterval = 1;
    Bytes jpeg = EncodeJpeg(o);
    // The search starts at the start of scan. MCUs are 16x16, four to a row, and RST0 follows the
    // first one, so RST4 follows the fifth, which is the first of the second row.
    const size_t rst = FindMarker(jpeg, 0xD4, FindMarker(jpeg, 0xDA));
    jpeg[rst + 1] = 0xD6;
    return jpeg;
}

TEST(JpegLineDriver, FailureInsideDecodeLineIsReportedOnceAsMinus227) {
    const Bytes jpeg = WithBrokenRestart();
    ScriptedStream stream(jpeg);
    CJpegDecoder decoder(&stream, true);
    ASSERT_EQ(decoder.Begin(), 0);
    unsigned char* line = nullptr;
    int length = 0;
    // The 16 lines of the first MCU row come out untouched, because the damage lies in the second.
    for (int y = 0; y < 16; ++y) ASSERT_EQ(decoder.DecodeLine(&line, &length), 0);
    EXPECT_EQ(decoder.DecodeLine(&line, &length), -227); // second MCU row meets RST6 for RST4
    EXPECT_EQ(decoder.GetError(), JpegDecodeError::RestartMarker);
    // The failure code is returned once; after that the result is -1 and the reason remains in
    // GetError.
    EXPECT_EQ(decoder.DecodeLine(&line, &length), -1);
    EXPECT_EQ(decoder.Begin(), 0); // still marked ready
    // The decoder is still alive here, so this detach is not the destructor's.
    EXPECT_EQ(stream.detaches, 1);
}

TEST(JpegLineDriver, ColourSequentialWithSeparateScansIsRefused) {
    EncodeOptions o = Size(32, 16, 3, 1, 1);
    // Three scans of one component each, all covering coefficients 0 to 63, instead of one
    // interleaved scan.
    o.scans = {{{0}, 0, 63, 0, 0}, {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}};
    const Bytes jpeg = EncodeJpeg(o);
    EXPECT_EQ(BeginError(jpeg, true), JpegDecodeError::BlockRange);
    EXPECT_EQ(BeginError(jpeg, false), JpegDecodeError::BlockRange);
}

TEST(JpegLineDriver, BadSegmentAfterTheDataDoesNotCostTheLastRow) {
    const Bytes jpeg = EncodeJpeg(Size(40, 24, 3, 2, 2));
    // Cuts off the two bytes of EOI, so the appended bytes directly follow the entropy data.
    Bytes damaged(jpeg.begin(), jpeg.end() - 2);
    Append(damaged, {0xFF, 0xC4, 0x00, 0x01}); // DHT with a length below 2 instead of EOI
    const Picture good = OurDecode(jpeg, true);
    const Picture after = OurDecode(damaged, true);
    EXPECT_EQ(after.error, 0);
    EXPECT_EQ(after.pixels, good.pixels);
}

TEST(JpegLineDriver, SegmentsAfterTheDataAreReadOnce) {
    const Bytes jpeg = EncodeJpeg(Size(40, 24, 1, 1, 1));
    Bytes longer(jpeg.begin(), jpeg.end() - 2);
    AppendSegment(longer, 0xFE, Bytes(100, 'x'));
    Append(longer, {0xFF, 0xD9});
    const size_t tail = longer.size();
    longer.resize(tail + 5000, 0x55); // never read: the scan stops at EOI
    // The comment segment takes 104 bytes with marker and length, more than one read of 100
    // delivers.
    ScriptedStream stream(longer, 100);
    CJpegDecoder decoder(&stream, true);
    ASSERT_EQ(decoder.Begin(), 0);
    unsigned char* line = nullptr;
    int length = 0;
    while (decoder.DecodeLine(&line, &length) == 0) {}
    EXPECT_EQ(decoder.GetError(), 0);
}

} // namespace
