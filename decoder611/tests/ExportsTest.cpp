// The exports' life cycle: allocation by standard, release, error texts and the states in
// which Dec611 and yuv2rgb_24 refuse to work.
#include "Dec611Context.h"
#include "DecoderFixture.h"
#include "ZunderTables.h"

#include <vector>

namespace {

using zunder::decoderContext;

TEST_F(DecoderTest, ErrorTextsAreExact) {
    EXPECT_STREQ(GetLastErrorMsg(), "U N K N O W N   E R R O R!");
    const char* expected[8] = {"U N K N O W N   E R R O R!",
                               "Huffman Error",
                               "Unexpected Delimiter",
                               "Missing Delimiter",
                               "Unexpected Eof",
                               "Modeller Error",
                               "Bad Block Header",
                               "DecHdr: Header sync error!"};
    for (int code = 0; code < 8; ++code) {
        // Setting the code directly reaches each text without needing a stream that provokes the
        // error.
        decoderContext().LastError = code;
        EXPECT_STREQ(GetLastErrorMsg(), expected[code]) << code;
    }
}

TEST_F(DecoderTest, AllocUsesLowByteOnly) {
    struct Case {
        int32_t argument;
        int32_t height;
    };
    // The low byte decides: 0x100 and -256 (0xFFFFFF00) both end in 00 and give 243 rows, while
    // 0x1FF ends in FF and gives 288. Any nonzero low byte tried here selects the taller picture.
    for (const Case c :
         {Case{0, 243}, Case{1, 288}, Case{0x100, 243}, Case{0x1FF, 288}, Case{-256, 243}}) {
        ASSERT_EQ(Alloc611Dec(c.argument), 1);
        EXPECT_EQ(decoderContext().FrameHeight, c.height) << c.argument;
        EXPECT_EQ(decoderContext().FrameWidth, 720);
        // Ten rows are added to the picture height, at three bytes a pixel: 720 x 253 x 3 = 546480
        // bytes for 243 rows and 643680 for 288.
        EXPECT_EQ(decoderContext().ConvBufferSize, size_t(720) * size_t(c.height + 10) * 3);
        EXPECT_EQ(Release611Dec(), 1);
    }
}

TEST_F(DecoderTest, ReleaseTwiceSucceeds) {
    ASSERT_EQ(Alloc611Dec(1), 1);
    EXPECT_EQ(Release611Dec(), 1);
    // With nothing left to free, the second call still reports success, so a caller need not track
    // whether it has released.
    EXPECT_EQ(Release611Dec(), 1);
    EXPECT_FALSE(decoderContext().ConvBuffer);
}

TEST_F(DecoderTest, Dec611BeforeAllocIsTooSmall) {
    Hdr611 header = defaultHeader();
    // A count of 1 means a data length of 0, which matches the null data pointer passed to Dec611
    // below.
    header.BlockCount = 1;
    DecHdrInfo info{};
    ASSERT_EQ(DecHdr(&header, &info), 1);
    std::vector<uint8_t> yuv(ZUNDER_YUV_SIZE(ZUNDER_PAL_HEIGHT), 0x5A);
    EXPECT_EQ(Dec611(nullptr, yuv.data()), 0);
    EXPECT_EQ(decoderContext().State, zunder::StatePictureTooSmall);
    EXPECT_EQ(yuv[0], 0x5A);
    // A failed Dec611 does not change the last error.
    EXPECT_STREQ(GetLastErrorMsg(), "U N K N O W N   E R R O R!");
}

TEST_F(DecoderTest, ConversionWithoutBufferWritesNothing) {
    std::vector<uint8_t> yuv(ZUNDER_YUV_SIZE(ZUNDER_PAL_HEIGHT), 128);
    std::vector<uint8_t> rgb(ZUNDER_RGB_SIZE(ZUNDER_PAL_HEIGHT), 0x5A);
    EXPECT_EQ(yuv2rgb_24(yuv.data(), rgb.data()), 0);
    // The second half repeats the check after a release, because a buffer that once existed must
    // be refused like one that was never allocated.
    ASSERT_EQ(Alloc611Dec(0), 1);
    ASSERT_EQ(Release611Dec(), 1);
    EXPECT_EQ(yuv2rgb_24(yuv.data(), rgb.data()), 0);
    for (uint8_t b : rgb) ASSERT_EQ(b, 0x5A);
}

TEST_F(DecoderTest, LastErrorSurvivesReleaseAndAlloc) {
    Hdr611 header = defaultHeader();
    header.Sync[0] = 0;
    DecHdrInfo info{};
    EXPECT_EQ(DecHdr(&header, &info), 0);
    ASSERT_EQ(Alloc611Dec(1), 1);
    ASSERT_EQ(Release611Dec(), 1);
    // Code 7 is the sync error from DecHdr. Neither allocating nor releasing clears it, so callers
    // can still fetch its text afterwards.
    EXPECT_EQ(decoderContext().LastError, 7);
}

// DecHdr leaves state behind for the following Dec611 call, which takes no length argument. Three
// blocks give 2 x 512 = 1024 bytes.
TEST_F(DecoderTest, HeaderSetsLengthAndStripeForNextFrame) {
    Hdr611 header = defaultHeader();
    header.BlockCount = 3;
    header.VbiArea[232 - 152] = 0x80;
    // Header bytes 232 to 431 are the 200 bytes of the stripe bitmap, so this one lands at index
    // 199, its last checked place.
    header.VbiArea[431 - 152] = 0x7F;
    DecHdrInfo info{};
    ASSERT_EQ(DecHdr(&header, &info), 1);
    EXPECT_EQ(decoderContext().LastDataLength, 1024u);
    EXPECT_EQ(decoderContext().StripeBitmap[0], 0x80);
    EXPECT_EQ(decoderContext().StripeBitmap[199], 0x7F);
}

} // namespace
