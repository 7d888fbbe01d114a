// CJpegDecoder against libjpeg-turbo decoding the same bytes (fancy upsampling off): IdctInt
// against the accurate integer IDCT, IdctMmx against the fast one, within a few levels.
#include <gtest/gtest.h>

#include <string>

#include <jpegtest/JpegFixtures.h>

using namespace jpegtest;

namespace {

// The name becomes the suffix of the generated test name, so each must be unique and use only
// letters, digits and underscores, as gtest requires.
struct ReferenceCase {
    const char* name;
    EncodeOptions options;
};

EncodeOptions Options(int width, int height, int components, int h, int v, int quality) {
    return Layout(width, height, components, h, v, quality);
}

// These helpers take the options by value and return the changed copy, so they nest inside one
// table entry. The interval counts MCUs, not blocks or rows.
EncodeOptions WithRestart(EncodeOptions o, int interval) {
    o.restartInterval = interval;
    return o;
}
EncodeOptions Progressive(EncodeOptions o) {
    o.progressive = true;
    return o;
}
EncodeOptions Extended(EncodeOptions o) {
    o.forceBaseline = false; // quality 5 needs quantisers above 255: SOF1 with 16-bit DQT
    return o;
}

// Besides the sampling layouts, the sizes matter: 17 x 17 at 2 x 2 sampling needs 2 x 2 MCUs of 16
// x 16, nearly all of it padding that has to be cropped.
std::vector<ReferenceCase> Cases() {
    return {
        {"grey", Options(64, 48, 1, 1, 1, 75)},
        {"yuv444", Options(64, 48, 3, 1, 1, 75)},
        {"yuv422", Options(64, 48, 3, 2, 1, 85)},
        {"yuv440", Options(64, 48, 3, 1, 2, 75)},
        {"yuv420", Options(64, 48, 3, 2, 2, 75)},
        {"one_pixel", Options(1, 1, 3, 2, 2, 75)},
        {"odd_17x17", Options(17, 17, 3, 2, 2, 80)},
        {"odd_33x15", Options(33, 15, 3, 2, 1, 60)},
        {"grey_odd_10x9", Options(10, 9, 1, 1, 1, 75)},
        {"restart_420", WithRestart(Options(80, 48, 3, 2, 2, 75), 2)},
        {"restart_grey", WithRestart(Options(72, 40, 1, 1, 1, 50), 3)},
        {"progressive_420", Progressive(Options(64, 48, 3, 2, 2, 75))},
        {"progressive_grey", Progressive(Options(40, 24, 1, 1, 1, 85))},
        {"progressive_422_restart", WithRestart(Progressive(Options(48, 32, 3, 2, 1, 70)), 1)},
        {"extended_16bit_dqt", Extended(Options(48, 32, 3, 2, 2, 5))},
    };
}

class ReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceTest, IntegerPathMatchesAccurateIdct) {
    const Bytes jpeg = EncodeJpeg(GetParam().options);
    const Picture reference = ReferenceDecode(jpeg, JDCT_ISLOW);
    const Picture ours = OurDecode(jpeg, false);
    ASSERT_EQ(ours.error, 0);
    ASSERT_EQ(ours.width, reference.width);
    ASSERT_EQ(ours.height, reference.height);
    const Difference d = Compare(ours, reference);
    EXPECT_LE(d.maxAbs, 3);
    // A 64 x 48 colour picture has 9,216 samples, so at most 921 may differ. For one_pixel there
    // are 3, so a single difference gives 0.67 and fails.
    EXPECT_GE(d.identical, 0.90);
}

TEST_P(ReferenceTest, MmxPathMatchesFastIdct) {
    const Bytes jpeg = EncodeJpeg(GetParam().options);
    const Picture reference = ReferenceDecode(jpeg, JDCT_IFAST);
    const Picture ours = OurDecode(jpeg, true);
    ASSERT_EQ(ours.error, 0);
    ASSERT_EQ(ours.width, reference.width);
    // A height mismatch also fails here: it changes the sample count, and Compare then reports a
    // maxAbs of 256.
    const Difference d = Compare(ours, reference);
    EXPECT_LE(d.maxAbs, 3);
    EXPECT_GE(d.identical, 0.90);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ReferenceTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The same coefficients rewritten as progressive, with restarts or with optimised tables
// decode to identical lines, on both paths.
TEST(JpegMetamorphic, RewrittenCoefficientsDecodeIdentically) {
    for (int h : {1, 2}) {
        // The MCU is 8 x 16 or 16 x 16 pixels, so 40 lines leave the last MCU row half used, and
        // at h 2 the 56 columns do the same to the last MCU column.
        EncodeOptions o;
        o.width = 56;
        o.height = 40;
        o.hSamp = h;
        o.vSamp = 2;
        const Bytes original = EncodeJpeg(o);
        // In order: progressive; sequential with a restart every 2 MCUs; optimised Huffman tables;
        // and all three together with a restart every 3 MCUs.
        const std::vector<Bytes> rewrites = {
            Transcode(original, true, 0, false), Transcode(original, false, 2, false),
            Transcode(original, false, 0, true), Transcode(original, true, 3, true)};
        for (bool mmx : {true, false}) {
            // The baseline is this decoder's own output on the same path, so equality can be
            // exact, without the tolerance needed against libjpeg.
            const Picture expected = OurDecode(original, mmx);
            ASSERT_EQ(expected.error, 0);
            for (size_t i = 0; i < rewrites.size(); ++i) {
                const Picture rewritten = OurDecode(rewrites[i], mmx);
                ASSERT_EQ(rewritten.error, 0) << i;
                EXPECT_EQ(rewritten.pixels, expected.pixels)
                    << "rewrite " << i << " mmx " << mmx << " h " << h;
            }
        }
    }
}

} // namespace
