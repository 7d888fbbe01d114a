// Colour tables and the pixel conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>

#include "JpegInternal.h"
#include "JpegProbe.h"
#include <jpegtest/JpegStreams.h>
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

// A decoder whose colour tables are built, for the steps that read them.
struct DecoderWithColourTables {
    // The members are initialised in the order of their declaration before this body runs: the
    // stream points into the bytes of jpeg, and the decoder is given the stream's address.
    // Reordering them would hand out pointers to members not yet built.
    DecoderWithColourTables() { CJpegDecoderProbe::ColorTables(decoder); }
    const Bytes jpeg = EncodeJpeg({});
    CMemInputStream stream{jpeg.data(), static_cast<uint32_t>(jpeg.size())};
    CJpegDecoder decoder{&stream, true};
};

TEST(JpegColor, TablesAndClamping) {
    DecoderWithColourTables tables;
    CJpegDecoder& decoder = tables.decoder;
    // The entries are rounded products with the chroma centred on 128: 1.402 x -128 = -179.46
    // gives -179, and 1.772 x -128 = -226.8 gives -227.
    EXPECT_EQ(CJpegDecoderProbe::CrToR(decoder, 0), -179);
    EXPECT_EQ(CJpegDecoderProbe::CrToR(decoder, 255), 178);
    EXPECT_EQ(CJpegDecoderProbe::CbToB(decoder, 0), -227);
    EXPECT_EQ(CJpegDecoderProbe::CbToB(decoder, 255), 225);
    struct Case {
        int y, cb, cr, r, g, b;
    };
    // Neutral chroma leaves the luma as it is; the other cases reach the clamps. For 100, 200, 50
    // red is 100 - 109 and becomes 0, green is 100 - 24.8 + 55.7, rounded to 131, and blue is 100
    // + 127.6, rounded to 228.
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
    // Neither 13 nor 5 is a multiple of 8, so the lines are cut out of partly used blocks.
    o.width = 13;
    o.height = 5;
    const Bytes jpeg = EncodeJpeg(o);
    const Picture ours = OurDecode(jpeg, false);
    const Picture reference = ReferenceDecode(jpeg, JDCT_ISLOW);
    ASSERT_EQ(ours.components, 1);
    // One step of difference is allowed because two inverse DCTs may round the same coefficients
    // differently. The copying itself adds no error.
    EXPECT_LE(Compare(ours, reference).maxAbs, 1);
}

// Compares the SSE2 writer with the scalar step for chroma per pixel and chroma per pair. Each of
// the 256 x 32 rounds tests 8 pairs, 65536 in all, which is each Cb with each Cr exactly once.
TEST(JpegColor, Sse2StepMatchesTheTablesForEveryChromaPair) {
    DecoderWithColourTables tables;
    CJpegDecoder& decoder = tables.decoder;
    const unsigned char luma[16] = {0,   1,   17, 60, 100, 128, 200, 255,
                                    255, 254, 3,  90, 128, 77,  0,   180};
    for (int cb = 0; cb < 256; ++cb) {
        for (int cr0 = 0; cr0 < 256; cr0 += 8) {
            unsigned char cbs[8];
            unsigned char crs[8];
            for (int i = 0; i < 8; ++i) {
                // For a fixed i the outer loop still takes Cb through all 256 values, while cr0 +
                // i reaches each Cr at one i only. The factor 37 just makes neighbouring pixels
                // differ strongly.
                cbs[i] = static_cast<unsigned char>((cb + 37 * i) & 255);
                crs[i] = static_cast<unsigned char>(cr0 + i);
            }
            // One MCU whose 16 luma samples are the two 8-sample runs, then Cb and Cr.
            unsigned char mcu[32];
            std::memcpy(mcu, luma, 16);
            std::memcpy(mcu + 16, cbs, 8);
            std::memcpy(mcu + 24, crs, 8);
            unsigned char simd8[32];
            unsigned char simd16[64];
            // One MCU of 32 bytes with Cb at 16 and Cr at 24. This job uses only the first luma
            // run, with one chroma pair for each of its 8 pixels.
            RgbxRowsSse2({mcu, 1, 32, {0}, 16, 24, 1, 1, false, {simd8, nullptr}});
            // Both luma runs form one line of 16 pixels, so each chroma pair serves two
            // neighbours.
            RgbxRowsSse2({mcu, 1, 32, {0, 8}, 16, 24, 2, 1, false, {simd16, nullptr}});
            for (int x = 0; x < 16; ++x) {
                // The scalar step leaves the fourth byte alone, so the zero set here makes the
                // comparison demand a zero from the SIMD writer too.
                unsigned char expected[4] = {0, 0, 0, 0};
                CJpegDecoderProbe::Pixel(decoder, expected, luma[x], cbs[x / 2], crs[x / 2]);
                ASSERT_EQ(0, std::memcmp(simd16 + 4 * x, expected, 4))
                    << cb << " " << cr0 << " " << x;
                // The narrow job wrote only 8 pixels; going on would read past simd8 and the
                // chroma runs.
                if (x >= 8) continue;
                CJpegDecoderProbe::Pixel(decoder, expected, luma[x], cbs[x], crs[x]);
                ASSERT_EQ(0, std::memcmp(simd8 + 4 * x, expected, 4))
                    << cb << " " << cr0 << " " << x;
            }
        }
    }
}

// Each SIMD line writer against the scalar step for each shape of job (chroma per pixel or per
// pair, one or two lines, grey), over every Cb and a spread of Cr. Three MCUs per job, each
// with its own samples, so that AVX2 also does one MCU alone; the byte after the last MCU stays
// untouched.
TEST(JpegColor, SimdLineWritersMatchTheTables) {
    DecoderWithColourTables tables;
    CJpegDecoder& decoder = tables.decoder;
    const struct {
        const char* name;
        void (*write)(const ColourRowJob&);
        bool bgr;
        // Whether this CPU and the current settings allow the instruction set. Writers without it
        // are skipped, since calling them could execute unsupported instructions.
        bool available;
    } writers[] = {{"RgbxRowsSse2", RgbxRowsSse2, false, JpegSimd().UseSse2()},
                   {"RgbxRowsAvx2", RgbxRowsAvx2, false, JpegSimd().UseAvx2()},
                   {"BgrRowsSsse3", BgrRowsSsse3, true, JpegSimd().UseSsse3()},
                   {"BgrRowsAvx2", BgrRowsAvx2, true, JpegSimd().UseAvx2()}};
    // The product of the first two numbers is the count of luma runs in use: {2, 2} takes all
    // four, runs 0 and 1 for the upper line, 2 and 3 for the lower.
    const struct {
        int lumaPerLine, lines;
        bool grey;
    } shapes[] = {{1, 1, false}, {1, 2, false}, {2, 1, false}, {2, 2, false}, {1, 1, true}};
    // Three MCUs of 48 bytes: 32 luma samples (four runs of 8), 8 Cb, 8 Cr.
    constexpr int mcuCount = 3;
    unsigned char mcus[48 * mcuCount];
    // The fixed seed gives the same samples in each run, so a failure can be repeated.
    std::mt19937 random(23);
    for (unsigned char& sample : mcus) sample = static_cast<unsigned char>(random());
    mcus[0] = 0;
    mcus[1] = 255; // the clamps
    for (const auto& writer : writers) {
        if (!writer.available) continue;
        // The 3-byte writers meet all 256 values of Cb, the 4-byte ones every fifth, which makes
        // 52.
        for (int cb = 0; cb < 256; cb += writer.bgr ? 1 : 5) {
            for (int cr0 = 0; cr0 < 256; cr0 += 8) {
                // Chroma sits at 32 and 40 within each 48-byte MCU, hence 80 and 88 for the second
                // and 128 and 136 for the third. Each MCU follows its own formula, so a writer
                // that reads the chroma of a neighbour fails.
                for (int i = 0; i < 8; ++i) {
                    mcus[32 + i] = static_cast<unsigned char>((cb + 37 * i) & 255);
                    mcus[40 + i] = static_cast<unsigned char>(cr0 + i);
                    mcus[80 + i] =
                        static_cast<unsigned char>((cb * 3 + i) & 255); // the others' own chroma
                    mcus[88 + i] = static_cast<unsigned char>(255 - cr0 - i);
                    mcus[128 + i] = static_cast<unsigned char>(cr0 + 3 * i);
                    mcus[136 + i] = static_cast<unsigned char>(cb ^ i);
                }
                for (const auto& shape : shapes) {
                    if (shape.grey && !writer.bgr) continue; // grey lines are copied, not converted
                    const int pixelBytes = writer.bgr ? 3 : 4;
                    const int pixels = 8 * shape.lumaPerLine;
                    // Room for the widest case, 3 MCUs of 16 pixels at 4 bytes, plus one guard
                    // byte. Narrower shapes end earlier, and their guard is the byte right after
                    // their own last pixel.
                    unsigned char out[2][4 * 16 * mcuCount + 1];
                    std::memset(out, 0xEE, sizeof(out));
                    writer.write({mcus,
                                  mcuCount,
                                  48,
                                  {0, 8, 16, 24},
                                  32,
                                  40,
                                  shape.lumaPerLine,
                                  shape.lines,
                                  shape.grey,
                                  {out[0], out[1]}});
                    for (int line = 0; line < shape.lines; ++line) {
                        for (int m = 0; m < mcuCount; ++m) {
                            const unsigned char* mcu = mcus + 48 * m;
                            for (int x = 0; x < pixels; ++x) {
                                const int luma =
                                    mcu[8 * (shape.lumaPerLine * line + x / 8) + x % 8];
                                // The line plays no part here: two lines of one job share the same
                                // chroma run. With two luma runs per line, pixels 10 and 11 both
                                // use entry 5.
                                const int chroma = x / shape.lumaPerLine;
                                unsigned char rgb[4] = {0, 0, 0, 0};
                                CJpegDecoderProbe::Pixel(decoder, rgb, luma, mcu[32 + chroma],
                                                         mcu[40 + chroma]);
                                const unsigned char y = static_cast<unsigned char>(luma);
                                const unsigned char grey[3] = {y, y, y};
                                const unsigned char bgr[3] = {rgb[2], rgb[1], rgb[0]};
                                const unsigned char* expected = shape.grey   ? grey
                                                                : writer.bgr ? bgr
                                                                             : rgb;
                                // MCUs follow one another without a gap in the output, so pixel 3
                                // of the second MCU in a 16-pixel, 3-byte shape starts at byte 3 x
                                // 19 = 57.
                                ASSERT_EQ(0, std::memcmp(out[line] + pixelBytes * (pixels * m + x),
                                                         expected, pixelBytes))
                                    << writer.name << " " << cb << " " << cr0 << " "
                                    << shape.lumaPerLine << " " << shape.lines << " " << line << " "
                                    << m << " " << x;
                            }
                        }
                        ASSERT_EQ(out[line][pixelBytes * pixels * mcuCount], 0xEE) << writer.name;
                    }
                }
            }
        }
    }
}

// Stacked jobs (two successive lines of each block, each with its own chroma) against the
// scalar step, in both colour orders, for 1 to 5 MCUs so that AVX2 meets odd counts and a lone
// MCU; nothing after either line's last MCU is written.
TEST(JpegColor, StackedLinesMatchTheTables) {
    DecoderWithColourTables tables;
    CJpegDecoder& decoder = tables.decoder;
    const struct {
        const char* name;
        void (*write)(const ColourRowJob&);
        bool available;
    } writers[] = {{"BgrRowsSsse3", BgrRowsSsse3, JpegSimd().UseSsse3()},
                   {"BgrRowsAvx2", BgrRowsAvx2, JpegSimd().UseAvx2()}};
    // Per MCU 48 bytes, each component two lines of 8: luma, Cb, Cr.
    constexpr int maxMcus = 5;
    unsigned char mcus[48 * maxMcus];
    std::mt19937 random(41);
    for (unsigned char& sample : mcus) sample = static_cast<unsigned char>(random());
    mcus[0] = 0;
    mcus[9] = 255; // the clamps, on both lines
    for (const auto& writer : writers) {
        if (!writer.available) continue;
        for (int cb = 0; cb < 256; ++cb) {
            for (int cr0 = 0; cr0 < 256; cr0 += 8) {
                // Only the first MCU gets the swept chroma; the others keep their random bytes.
                // The 16 entries cover both lines, so the upper line sees cr0 to cr0 + 3 and the
                // lower one cr0 + 4 to cr0 + 7, each twice.
                for (int i = 0; i < 16; ++i) {
                    mcus[16 + i] = static_cast<unsigned char>((cb + 37 * i) & 255);
                    mcus[32 + i] = static_cast<unsigned char>(cr0 + i / 2);
                }
                for (int count = 1; count <= maxMcus; ++count) {
                    for (bool redFirst : {false, true}) {
                        unsigned char out[2][24 * maxMcus + 1];
                        std::memset(out, 0xEE, sizeof(out));
                        // One luma run per line and two lines, with Cb at 16 and Cr at 32. Only
                        // the first luma offset is given, since the second line is found from the
                        // stacked layout.
                        ColourRowJob job{mcus, count, 48, {0},   16,
                                         32,   1,     2,  false, {out[0], out[1]}};
                        job.redFirst = redFirst;
                        // With this flag the second line lies 8 bytes further on in luma, Cb and
                        // Cr alike. Without it, as in the test above, two lines would share one
                        // chroma run.
                        job.stacked = true;
                        writer.write(job);
                        for (int line = 0; line < 2; ++line) {
                            for (int x = 0; x < 8 * count; ++x) {
                                const unsigned char* block = mcus + 48 * (x / 8) + 8 * line + x % 8;
                                unsigned char rgb[4] = {0, 0, 0, 0};
                                CJpegDecoderProbe::Pixel(decoder, rgb, block[0], block[16],
                                                         block[32]);
                                const unsigned char bgr[3] = {rgb[2], rgb[1], rgb[0]};
                                ASSERT_EQ(0,
                                          std::memcmp(out[line] + 3 * x, redFirst ? rgb : bgr, 3))
                                    << writer.name << " " << cb << " " << cr0 << " " << count << " "
                                    << line << " " << x;
                            }
                            // The guard moves with the count: one MCU ends at byte 24 and five at
                            // byte 120, so a writer that always works on pairs of MCUs is caught
                            // at odd counts.
                            ASSERT_EQ(out[line][24 * count], 0xEE) << writer.name << " " << count;
                        }
                    }
                }
            }
        }
    }
}

TEST(JpegColor, ScalarAndSse2PathsDecodeIdenticalLines) {
    for (auto [h, v] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}, std::pair{2, 2}}) {
        EncodeOptions o;
        // 45 and 35 are multiples of neither 8 nor 16, so each sampling ends in partial MCUs at
        // the right and at the bottom.
        o.width = 45;
        o.height = 35;
        o.hSamp = h;
        o.vSamp = v;
        const Bytes jpeg = EncodeJpeg(o);
        for (bool mmx : {true, false}) {
            // The setting is shared by all decoders, so it must change between the two decodes and
            // be off again when the loop goes on.
            CJpegDecoder::ForceScalar(true);
            const Picture scalar = OurDecode(jpeg, mmx);
            CJpegDecoder::ForceScalar(false);
            const Picture simd = OurDecode(jpeg, mmx);
            // Without this check, two decodes that both failed with the same empty pixels would
            // count as a match.
            ASSERT_EQ(scalar.error, 0);
            EXPECT_EQ(scalar.pixels, simd.pixels) << h << "x" << v;
        }
    }
}

} // namespace
