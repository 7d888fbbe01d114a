// The fixed-point synthesis, dequantisation, packing and colour conversion.
#include "DecoderFixture.h"
#include "InverseWavelet.h"
#include "PictureOutput.h"
#include "SynthesisFilter.h"
#include "YuvToRgb.h"

#include <algorithm>
#include <vector>

namespace {

using namespace zunder;

// Checks the picture path's integer arithmetic against worked numbers, stage by stage: line
// synthesis, quantiser gain, packing into U Y V Y bytes and conversion to blue, green, red.
// Uniform input keeps the expected values short, and a formula in plain integers supplies them for
// a sweep over luma and chroma. The last tests use the exported calls, where Alloc611Dec must come
// first because yuv2rgb_24 is given no picture size.
std::vector<int16_t> synthesize(std::vector<int16_t> low, std::vector<int16_t> high) {
    std::vector<int16_t> out(low.size() + high.size());
    SynthesizeLine(low, high, out);
    return out;
}

// Low is constant and high zero, so even samples share one value and odd ones another, right up to
// both line ends. 1000 gives 996 = 4 * 249, as the fractions are floored away before the x 4. For
// 30000 the even result 33768 wraps to -31768.
TEST(ZunderSynthesis, DcAndWrapCases) {
    struct Case {
        const char* name;
        int16_t low;
        int16_t even;
        int16_t odd;
    };
    const Case cases[] = {
        {"unit gain at DC, products floored", 1000, 996, 996},
        {"negative products floor towards minus infinity", -1, -4, -4},
        // 30000 + 30000 wraps to -5536 before the product; the even sum x 4 wraps too.
        {"sums wrap before the product", 30000, -31768, -2772},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> out =
            synthesize(std::vector<int16_t>(9, c.low), std::vector<int16_t>(8, 0));
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], i % 2 == 0 ? c.even : c.odd) << c.name << " " << i;
    }
}

TEST(ZunderSynthesis, WrappedPairSumAtOneSample) {
    // s[0] = s[4] = 20000 around s[2] = 0: the pair sum 40000 wraps to -25536, and
    // P(-25536, -942) = 367 where an unwrapped sum would give -575.
    const std::vector<int16_t> out = synthesize({20000, 0, 20000, 0, 20000}, {0, 0, 0, 0});
    // Index 2 is the even sample centred on the second low value. The x 4 follows the floored
    // product: 1468 here, -2300 without the wrap.
    EXPECT_EQ(out[2], 4 * 367);
}

TEST(ZunderSynthesis, QuantiserGain) {
    // The values fit (q + 2) >> 2, a quarter with halves rounded up: 6 gives 8 >> 2 = 2, -6 gives
    // -4 >> 2 = -1. For 32767 the sum 32769 needs more than 16 bits, or the gain would turn
    // negative.
    const std::pair<int16_t, int16_t> cases[] = {{0, 0},   {1, 0},        {2, 1},
                                                 {6, 2},   {-3, -1},      {-6, -1},
                                                 {-7, -2}, {32767, 8192}, {-32768, -8192}};
    for (const auto& [q, gain] : cases) EXPECT_EQ(quantiserGain(q), gain) << q;
}

TEST(ZunderPacking, SaturatesToBytes) {
    // These fit (value >> 6) + 128 clamped to 0-255. The shift floors, so -1 gives 127 and -65
    // gives 126; 8191 reaches 255 unclamped, 8192 would be 256.
    const std::pair<int16_t, uint8_t> cases[] = {
        {0, 128},    {63, 128},   {64, 129},    {-1, 127},  {-64, 127}, {-65, 126},
        {8191, 255}, {8192, 255}, {32767, 255}, {-8192, 0}, {-8193, 0}, {-32768, 0}};
    for (const auto& [value, byte] : cases) EXPECT_EQ(packSample(value), byte) << value;
}

TEST(ZunderPacking, PlanesToUyvyOrder) {
    std::vector<int16_t> y(720, 0), u(360, 0), v(360, 0);
    y[0] = 64;  // Y0 of pair 0
    y[1] = 128; // Y1 of pair 0
    u[0] = -64;
    v[0] = 8191;
    // Pair 0 packs to four different bytes, so swapped components show. Rows start at 0, and the
    // 128 at byte 1439 proves that the row was filled to its end.
    for (auto pack : {PackRowScalar, PackRowSse2}) {
        std::vector<uint8_t> row(1440, 0);
        pack(y.data(), u.data(), v.data(), 360, row.data());
        EXPECT_EQ(row[0], 127);
        EXPECT_EQ(row[1], 129);
        EXPECT_EQ(row[2], 255);
        EXPECT_EQ(row[3], 130);
        EXPECT_EQ(row[4], 128);
        EXPECT_EQ(row[1439], 128);
    }
}

struct PixelCase {
    uint8_t y, u, v;
    uint8_t b, g, r;
};

// Gives both pixels of each pair the same y, u and v; c's b, g and r are not read. The split must
// come first, since YuvToRgb24 reads the planes it writes.
std::vector<uint8_t> convertUniform(int32_t rows, const PixelCase& c) {
    std::vector<uint8_t> uyvy(size_t(rows) * 1440);
    for (size_t i = 0; i < uyvy.size(); i += 4) {
        uyvy[i] = c.u;
        uyvy[i + 1] = c.y;
        uyvy[i + 2] = c.v;
        uyvy[i + 3] = c.y;
    }
    std::vector<uint8_t> planar(planarSize(rows));
    std::vector<uint8_t> rgb(size_t(rows) * RgbRowBytes);
    SplitUyvyToPlanar(uyvy.data(), rows, planar.data());
    YuvToRgb24(planar.data(), rows, rgb.data());
    return rgb;
}

TEST(ZunderColour, StudioRangeConversion) {
    // For 16, 128, 255 red is (127 * 8 * 13123) >> 16 = 203, and green's negative term is clamped
    // to 0. Luma 235 already gives (219 * 8 * 9576) >> 16 = 255.
    const PixelCase cases[] = {
        {16, 128, 128, 0, 0, 0}, {235, 128, 128, 255, 255, 255}, {255, 128, 128, 255, 255, 255},
        {0, 128, 128, 0, 0, 0},  {128, 128, 128, 130, 130, 130}, {16, 128, 255, 0, 0, 203},
        {16, 0, 128, 0, 50, 0},
    };
    for (const PixelCase& c : cases) {
        const std::vector<uint8_t> rgb = convertUniform(2, c);
        EXPECT_EQ(rgb[0], c.b) << int(c.y) << " " << int(c.u) << " " << int(c.v);
        EXPECT_EQ(rgb[1], c.g) << int(c.y) << " " << int(c.u) << " " << int(c.v);
        EXPECT_EQ(rgb[2], c.r) << int(c.y) << " " << int(c.u) << " " << int(c.v);
    }
}

// The conversion as written out in the format description, with every saturation.
PixelCase referencePixel(uint8_t y, uint8_t u, uint8_t v) {
    auto p = [](int32_t x, int32_t t) { return (x * t) >> 16; };
    auto sat16 = [](int32_t x) { return std::clamp(x, -32768, 32767); };
    auto byte = [](int32_t x) { return uint8_t(std::clamp(x, 0, 255)); };
    const int32_t luma = p((y > 16 ? y - 16 : 0) * 8, 9576);
    const int32_t cb = (u - 128) * 8;
    const int32_t cr = (v - 128) * 8;
    // Green's two products are floored separately before they are added: cb = cr = -8 gives 0 + 0,
    // where a single product with -9904 would give 1.
    return {y,
            u,
            v,
            byte(sat16(luma + p(cb, 16591))),
            byte(sat16(luma + sat16(p(cb, -3218) + p(cr, -6686)))),
            byte(sat16(luma + p(cr, 13123)))};
}

TEST(ZunderColour, TablesMatchTheFormulaEverywhere) {
    std::vector<uint8_t> chroma;
    for (int32_t c = 0; c < 256; c += 5) chroma.push_back(uint8_t(c));
    chroma.push_back(255);
    for (uint8_t u : chroma) {
        for (uint8_t v : chroma) {
            // One row of 360 pixel pairs covers Y = 0-255 (twice each where it fits).
            std::vector<uint8_t> uyvy(1440);
            for (int32_t i = 0; i < 360; ++i) {
                uyvy[4 * size_t(i)] = u;
                uyvy[4 * size_t(i) + 1] = uint8_t((2 * i) % 256);
                uyvy[4 * size_t(i) + 2] = v;
                uyvy[4 * size_t(i) + 3] = uint8_t((2 * i + 1) % 256);
            }
            std::vector<uint8_t> planar(planarSize(1));
            std::vector<uint8_t> rgb(RgbRowBytes);
            SplitUyvyToPlanar(uyvy.data(), 1, planar.data());
            YuvToRgb24(planar.data(), 1, rgb.data());
            for (int32_t x = 0; x < 720; ++x) {
                const PixelCase want = referencePixel(uint8_t(x % 256), u, v);
                ASSERT_EQ(rgb[3 * size_t(x)], want.b) << x << " " << int(u) << " " << int(v);
                ASSERT_EQ(rgb[3 * size_t(x) + 1], want.g) << x << " " << int(u) << " " << int(v);
                ASSERT_EQ(rgb[3 * size_t(x) + 2], want.r) << x << " " << int(u) << " " << int(v);
            }
        }
    }
}

class ColourExport : public DecoderTest {};

TEST_F(ColourExport, BottomUpRowsAndChromaOfEvenRows) {
    ASSERT_EQ(Alloc611Dec(0), 1);
    const int32_t rows = 253; // NTSC with the stripe: odd, the last row stands alone
    std::vector<uint8_t> uyvy(size_t(rows) * 1440);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t i = 0; i < 360; ++i) {
            uint8_t* px = uyvy.data() + size_t(r) * 1440 + 4 * size_t(i);
            px[0] = 128;
            px[1] = px[3] = uint8_t(16 + r % 200);
            px[2] = uint8_t(r % 2 == 0 ? 128 + r / 2 : 0); // odd rows' chroma must not be used
        }
    }
    std::vector<uint8_t> rgb(size_t(rows) * 2160 + 64, 0x5A);
    EXPECT_EQ(yuv2rgb_24(uyvy.data(), rgb.data()), 0);
    for (int32_t r = 0; r < rows; ++r) {
        // Row r takes V from the even row at or above it: rows 6 and 7 both expect 128 + 3 = 131.
        // Row 252 has the largest, 254, which still fits a byte.
        const PixelCase expect = {
            uint8_t(16 + r % 200), 128, uint8_t(128 + (r / 2 * 2) / 2), 0, 0, 0};
        const std::vector<uint8_t> single = convertUniform(1, expect);
        const uint8_t* out = rgb.data() + size_t(rows - 1 - r) * 2160;
        ASSERT_EQ(out[0], single[0]) << r;
        ASSERT_EQ(out[2], single[2]) << r;
        ASSERT_EQ(out[2157], single[0]) << r;
    }
    for (size_t i = size_t(rows) * 2160; i < rgb.size(); ++i) EXPECT_EQ(rgb[i], 0x5A);
}

TEST_F(ColourExport, StripePixelsAreBlackAndWhite) {
    ASSERT_EQ(Alloc611Dec(1), 1);
    // Grey 128 converts to 130, so the 0 at pixel 9 shows that clear bits are painted too. Pixels
    // 8 and 9 share one chroma pair, so the edge from white to black falls inside it.
    std::vector<uint8_t> uyvy(ZUNDER_YUV_SIZE(288), 128);
    std::array<uint8_t, 200> stripe{};
    stripe[0] = 0x80;
    PaintVbiStripe(stripe, uyvy.data());
    std::vector<uint8_t> rgb(ZUNDER_RGB_SIZE(288));
    yuv2rgb_24(uyvy.data(), rgb.data());
    const uint8_t* top = rgb.data() + size_t(297) * 2160; // picture row 0 is the last output row
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[8 * 3 + 1], 255);
    EXPECT_EQ(top[9 * 3 + 1], 0);
}

} // namespace
