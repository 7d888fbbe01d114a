// Colour tables and the pixel conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "JpegInternal.h"
#include "JpegProbe.h"
#include "JpegStreams.h"
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

TEST(JpegColor, TablesAndClamping) {
    const Bytes jpeg = EncodeJpeg({});
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, true);
    CJpegDecoderProbe::ColorTables(decoder);
    EXPECT_EQ(CJpegDecoderProbe::CrToR(decoder, 0), -179);
    EXPECT_EQ(CJpegDecoderProbe::CrToR(decoder, 255), 178);
    EXPECT_EQ(CJpegDecoderProbe::CbToB(decoder, 0), -227);
    EXPECT_EQ(CJpegDecoderProbe::CbToB(decoder, 255), 225);
    struct Case {
        int y, cb, cr, r, g, b;
    };
    for (const Case& c : {Case{128, 128, 128, 128, 128, 128}, Case{255, 128, 255, 255, 164, 255},
                          Case{0, 0, 128, 0, 44, 0}, Case{100, 200, 50, 0, 131, 228}}) {
        unsigned char pixel[4] = {9, 9, 9, 7};
        CJpegDecoderProbe::Pixel(decoder, pixel, c.y, c.cb, c.cr);
        EXPECT_EQ(pixel[0], c.r) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(pixel[1], c.g) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(pixel[2], c.b) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(pixel[3], 7); // the fourth byte is never written
    }
}

TEST(JpegColor, GreyLinesAreTheSamplesCopied) {
    EncodeOptions o;
    o.components = 1;
    o.width = 13;
    o.height = 5;
    const Bytes jpeg = EncodeJpeg(o);
    const Picture ours = OurDecode(jpeg, false);
    const Picture reference = ReferenceDecode(jpeg, JDCT_ISLOW);
    ASSERT_EQ(ours.components, 1);
    EXPECT_LE(Compare(ours, reference).maxAbs, 1);
}

TEST(JpegColor, Sse2StepMatchesTheTablesForEveryChromaPair) {
    const Bytes jpeg = EncodeJpeg({});
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, true);
    CJpegDecoderProbe::ColorTables(decoder);
    const unsigned char luma[16] = {0, 1, 17, 60, 100, 128, 200, 255, 255, 254, 3, 90, 128, 77, 0, 180};
    for (int cb = 0; cb < 256; ++cb) {
        for (int cr0 = 0; cr0 < 256; cr0 += 8) {
            unsigned char cbs[8];
            unsigned char crs[8];
            for (int i = 0; i < 8; ++i) {
                cbs[i] = static_cast<unsigned char>((cb + 37 * i) & 255);
                crs[i] = static_cast<unsigned char>(cr0 + i);
            }
            unsigned char simd8[32];
            unsigned char simd16[64];
            ColorPixels8Sse2(luma, cbs, crs, simd8);
            ColorPixels16Sse2(luma, luma + 8, cbs, crs, simd16);
            for (int x = 0; x < 16; ++x) {
                unsigned char expected[4] = {0, 0, 0, 0};
                CJpegDecoderProbe::Pixel(decoder, expected, luma[x], cbs[x / 2], crs[x / 2]);
                ASSERT_EQ(0, std::memcmp(simd16 + 4 * x, expected, 4)) << cb << " " << cr0 << " " << x;
                if (x >= 8) continue;
                CJpegDecoderProbe::Pixel(decoder, expected, luma[x], cbs[x], crs[x]);
                ASSERT_EQ(0, std::memcmp(simd8 + 4 * x, expected, 4)) << cb << " " << cr0 << " " << x;
            }
        }
    }
}

// The B, G, R writers against the scalar step, one and two lines at a time, over every Cb and a
// spread of Cr; the bytes after each group stay untouched.
TEST(JpegColor, Ssse3BgrWritersMatchTheTables) {
    if (!JpegSimd().UseSsse3()) GTEST_SKIP() << "no SSSE3";
    const Bytes jpeg = EncodeJpeg({});
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, true);
    CJpegDecoderProbe::ColorTables(decoder);
    const unsigned char samples[32] = {0,   1,  17, 60, 100, 128, 200, 255, 255, 254, 3,  90, 128, 77, 0,   180,
                                       250, 5,  64, 33, 129, 127, 1,   254, 9,   99,  19, 29, 39,  49, 200, 201};
    const unsigned char* luma[4] = {samples, samples + 8, samples + 16, samples + 24};
    for (int cb = 0; cb < 256; ++cb) {
        for (int cr0 = 0; cr0 < 256; cr0 += 8) {
            unsigned char cbs[8];
            unsigned char crs[8];
            for (int i = 0; i < 8; ++i) {
                cbs[i] = static_cast<unsigned char>((cb + 37 * i) & 255);
                crs[i] = static_cast<unsigned char>(cr0 + i);
            }
            unsigned char wide[2][52];
            unsigned char narrow[2][28];
            std::memset(wide, 0xEE, sizeof(wide));
            std::memset(narrow, 0xEE, sizeof(narrow));
            unsigned char* const wideOut[2] = {wide[0], wide[1]};
            unsigned char* const narrowOut[2] = {narrow[0], narrow[1]};
            BgrPixels16Ssse3(cbs, crs, luma, wideOut, 2);
            BgrPixels8Ssse3(cbs, crs, luma, narrowOut, 2);
            for (int line = 0; line < 2; ++line) {
                for (int x = 0; x < 16; ++x) {
                    unsigned char rgb[4] = {0, 0, 0, 0};
                    CJpegDecoderProbe::Pixel(decoder, rgb, luma[2 * line + x / 8][x % 8], cbs[x / 2], crs[x / 2]);
                    const unsigned char bgr[3] = {rgb[2], rgb[1], rgb[0]};
                    ASSERT_EQ(0, std::memcmp(wide[line] + 3 * x, bgr, 3)) << cb << " " << cr0 << " " << x;
                    if (x >= 8) continue;
                    CJpegDecoderProbe::Pixel(decoder, rgb, luma[line][x], cbs[x], crs[x]);
                    const unsigned char bgr8[3] = {rgb[2], rgb[1], rgb[0]};
                    ASSERT_EQ(0, std::memcmp(narrow[line] + 3 * x, bgr8, 3)) << cb << " " << cr0 << " " << x;
                }
                ASSERT_EQ(wide[line][48], 0xEE);
                ASSERT_EQ(narrow[line][24], 0xEE);
            }
        }
    }
    unsigned char grey[28];
    std::memset(grey, 0xEE, sizeof(grey));
    unsigned char* const greyOut[1] = {grey};
    BgrGrey8Ssse3(luma, greyOut, 1);
    for (int x = 0; x < 8; ++x)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(grey[3 * x + c], samples[x]);
    EXPECT_EQ(grey[24], 0xEE);
}

TEST(JpegColor, ScalarAndSse2PathsDecodeIdenticalLines) {
    for (auto [h, v] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{2, 2}}) {
        EncodeOptions o;
        o.width = 45;
        o.height = 35;
        o.hSamp = h;
        o.vSamp = v;
        const Bytes jpeg = EncodeJpeg(o);
        for (bool mmx : {true, false}) {
            CJpegDecoder::ForceScalar(true);
            const Picture scalar = OurDecode(jpeg, mmx);
            CJpegDecoder::ForceScalar(false);
            const Picture simd = OurDecode(jpeg, mmx);
            ASSERT_EQ(scalar.error, 0);
            EXPECT_EQ(scalar.pixels, simd.pixels) << h << "x" << v;
        }
    }
}

} // namespace
