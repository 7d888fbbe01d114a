// The SSSE3 and AVX2 colour rows against the scalar ones that define them: random, extreme and
// every chroma value, both chroma phases and every width around the vector lengths, with guard
// bytes after the row.
#include "MpegColour.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using HalfRow = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int, int,
                         std::uint8_t*);
using FullRow = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int,
                         std::uint8_t*);

struct RowCase {
    const char* name;
    // Asked at run time from SetUp, because calling a routine whose instructions the processor
    // lacks would end the whole test program.
    bool (*supported)();
    HalfRow half;
    FullRow full;
};

const RowCase kRows[] = {
    {"ssse3", [] { return __builtin_cpu_supports("ssse3") != 0; }, mpeg::ConvertRowSsse3,
     mpeg::ConvertFullRowSsse3},
    {"avx2", [] { return __builtin_cpu_supports("avx2") != 0; }, mpeg::ConvertRowAvx2,
     mpeg::ConvertFullRowAvx2},
};

// Neighbours of 16, 32, 48, 64 and 96 leave a tail of one pixel or fall one pixel short of a full
// vector step; 0 checks the empty row, 719 a long odd one.
const int kWidths[] = {0,  1,  2,  15, 16, 17, 31,  32,  33,  47, 48,
                       63, 64, 65, 95, 96, 97, 352, 704, 719, 720};

// Planes of `width` samples (chroma as wide as luma, enough for either layout): random bytes,
// the extremes of the sums, or every chroma value against every luma one in turn.
struct Planes {
    std::vector<std::uint8_t> y, cb, cr;
};

Planes MakePlanes(int fill, int width, std::mt19937& rng) {
    static constexpr std::array<std::uint8_t, 6> kExtremes = {0, 255, 16, 128, 235, 240};
    std::uniform_int_distribution<int> anyByte(0, 255), pick(0, 5);
    Planes p;
    // The extra sample keeps the planes non-empty at width 0, so data() still points at storage.
    const auto n = static_cast<std::size_t>(width + 1);
    p.y.resize(n);
    p.cb.resize(n);
    p.cr.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        if (fill == 0) {
            p.y[j] = std::uint8_t(anyByte(rng));
            p.cb[j] = std::uint8_t(anyByte(rng));
            p.cr[j] = std::uint8_t(anyByte(rng));
        } else if (fill == 1) {
            p.y[j] = kExtremes[std::size_t(pick(rng))];
            p.cb[j] = kExtremes[std::size_t(pick(rng))];
            p.cr[j] = kExtremes[std::size_t(pick(rng))];
        } else {
            // Cb wraps after 256 samples, so only the long rows run through all its values; the
            // odd steps 7 and -3 also visit all 256. The casts keep the low eight bits: at j =
            // 100, y is 700 and gives 188, cb is 100, and cr is -45 and gives 211.
            p.y[j] = std::uint8_t(j * 7);
            p.cb[j] = std::uint8_t(j);
            p.cr[j] = std::uint8_t(255 - j * 3);
        }
    }
    return p;
}

class MpegColourRows : public ::testing::TestWithParam<RowCase> {
protected:
    void SetUp() override {
        if (!GetParam().supported()) GTEST_SKIP() << "no " << GetParam().name;
    }
};

TEST_P(MpegColourRows, HalfWidthChromaMatchesScalar) {
    std::mt19937 rng(2160);
    for (int fill = 0; fill < 3; ++fill)
        for (int phase = 0; phase < 2; ++phase)
            for (int width : kWidths) {
                const Planes p = MakePlanes(fill, width, rng);
                // simd is copied before either conversion, so both buffers start the same, and the
                // 16 bytes after the pixels count in the comparison: a vector store past 3 * width
                // shows up as a difference from the scalar row.
                std::vector<std::uint8_t> scalar(size_t(3 * width + 16), 0xA5), simd(scalar);
                mpeg::ConvertRowScalar(p.y.data(), p.cb.data(), p.cr.data(), phase, width,
                                       scalar.data());
                GetParam().half(p.y.data(), p.cb.data(), p.cr.data(), phase, width, simd.data());
                ASSERT_EQ(simd, scalar)
                    << "width " << width << " phase " << phase << " fill " << fill;
            }
}

TEST_P(MpegColourRows, FullWidthChromaMatchesScalar) {
    std::mt19937 rng(4444);
    for (int fill = 0; fill < 3; ++fill)
        for (int width : kWidths) {
            const Planes p = MakePlanes(fill, width, rng);
            std::vector<std::uint8_t> scalar(size_t(3 * width + 16), 0xA5), simd(scalar);
            mpeg::ConvertFullRowScalar(p.y.data(), p.cb.data(), p.cr.data(), width, scalar.data());
            GetParam().full(p.y.data(), p.cb.data(), p.cr.data(), width, simd.data());
            ASSERT_EQ(simd, scalar) << "width " << width << " fill " << fill;
        }
}

// The name ends the generated test name, so it must be unique in kRows and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Routines, MpegColourRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MpegColour, RowIsPixelByPixel) {
    // Phase 1: pixel 0 takes chroma 0, pixels 1 and 2 chroma 1 (black would show chroma 0 on pixel 1).
    const std::uint8_t y[3] = {235, 16, 210};
    // Chroma 1 alone adds 26 to green and 24 to red and takes blue below 0, where it is clamped.
    // Pixel 2 has 210 - 16 = 194 of luma on top: 220 and 218.
    const std::uint8_t cb[2] = {128, 16};
    const std::uint8_t cr[2] = {128, 146};
    std::uint8_t bgr[9];
    // Goes through the run-time selection, so the fixed bytes must hold for whichever version it
    // returns here.
    mpeg::SelectRowConverters().half(y, cb, cr, 1, 3, bgr);
    EXPECT_EQ((std::array<std::uint8_t, 9>{bgr[0], bgr[1], bgr[2], bgr[3], bgr[4], bgr[5], bgr[6],
                                           bgr[7], bgr[8]}),
              (std::array<std::uint8_t, 9>{219, 219, 219, 0, 26, 24, 0, 220, 218}));
}

} // namespace
