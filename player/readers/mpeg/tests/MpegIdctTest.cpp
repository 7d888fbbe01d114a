// FastIdct against a double-precision IDCT (IEEE 1180 procedure), mismatch control, and the
// saturation of reconstructed samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MpegIdct.h"
#include "MpegColour.h"
#include "MpegRgbOutput.h"
#include "mpeg/MpegSimd.h"

namespace {

// The transform alone as the decoder's SSE2 path computes it (unless forced scalar); the
// decoder itself runs it fused with reconstruction (the IdctAddBlock routines).
void FastIdct(std::int16_t* block) {
    // The accuracy tests therefore measure one version per run; Sse2EqualsScalar carries their
    // result over to the other by demanding equal coefficients.
    if (mpeg::Simd().UseSse2())
        mpeg::FastIdctSse2(block);
    else
        mpeg::FastIdctScalar(block);
}

// Sample n of the orthonormal cosine of frequency k. With this scaling the inverse is the
// transpose of the forward transform, so both directions share it. A flat block of 100 gets a
// first coefficient of 64 * 100 / 8 = 800.
double Basis(int k, int n) {
    const double scale = k == 0 ? std::sqrt(0.125) : 0.5;
    return scale * std::cos((2 * n + 1) * k * M_PI / 16.0);
}

// Sums all 64 products for each coefficient instead of splitting into rows and columns: slow, but
// nothing is rounded on the way. The caller rounds the result.
void ForwardDct(const int in[64], double out[64]) {
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            double s = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) s += in[8 * y + x] * Basis(u, x) * Basis(v, y);
            out[8 * v + u] = s;
        }
}

void ReferenceIdct(const std::int16_t in[64], int out[64]) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double s = 0;
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) s += in[8 * v + u] * Basis(u, x) * Basis(v, y);
            // floor(s + 0.5) rounds the same way on both sides of zero (-2.5 gives -2), where a
            // plain cast would cut towards zero and bias negative samples. The clamp is the range
            // FastIdct's output keeps to, so saturated samples compare equal.
            out[8 * y + x] = std::clamp(static_cast<int>(std::floor(s + 0.5)), -256, 255);
        }
}

// low is a magnitude: samples are drawn from -low to high and then multiplied by sign. {256, 255,
// -1} therefore gives -255 to 256.
struct Range {
    int low, high, sign;
};

class Ieee1180 : public ::testing::TestWithParam<Range> {};

TEST_P(Ieee1180, MeetsAccuracyLimits) {
    const Range r = GetParam();
    // The seed depends on the range, so each case has its own blocks and repeats them exactly on
    // every run with the same library.
    std::mt19937 random(1180u + static_cast<unsigned>(r.low * 7 + r.high + r.sign));
    std::uniform_int_distribution<int> pixel(-r.low, r.high);
    constexpr int kBlocks = 2000;
    double errorSum[64] = {}, squareSum[64] = {};
    int peak = 0;
    for (int b = 0; b < kBlocks; ++b) {
        int pixels[64];
        for (int& p : pixels) p = pixel(random) * r.sign;
        double coefficients[64];
        ForwardDct(pixels, coefficients);
        std::int16_t block[64];
        // Coefficients are rounded and held to 12 bits before either inverse sees them, so the
        // forward transform's fractions don't count as errors. The clamp matters for the range of
        // 300, where a flat block would have a first coefficient of 2400.
        for (int i = 0; i < 64; ++i)
            block[i] = static_cast<std::int16_t>(
                std::clamp(static_cast<int>(std::floor(coefficients[i] + 0.5)), -2048, 2047));
        int expected[64];
        // Must come before FastIdct, which overwrites the block in place.
        ReferenceIdct(block, expected);
        FastIdct(block);
        for (int i = 0; i < 64; ++i) {
            const int e = block[i] - expected[i];
            peak = std::max(peak, std::abs(e));
            // The signed sum reveals a bias at one position, the squared sum how often it is
            // wrong; errors of +1 and -1 cancel in the first but not in the second.
            errorSum[i] += e;
            squareSum[i] += e * e;
        }
    }
    double totalSquare = 0, totalError = 0;
    for (int i = 0; i < 64; ++i) {
        // While errors are at most 1, a mean square of 0.06 over 2000 blocks allows 120 wrong
        // samples at one position, and the mean of 0.015 a surplus of 30 in one direction. The
        // totals below are stricter: 2560 wrong samples and a surplus of 192 among all 128,000.
        EXPECT_LE(squareSum[i] / kBlocks, 0.06) << "position " << i;
        EXPECT_LE(std::abs(errorSum[i]) / kBlocks, 0.015) << "position " << i;
        totalSquare += squareSum[i];
        totalError += errorSum[i];
    }
    EXPECT_LE(peak, 1);
    EXPECT_LE(totalSquare / (64.0 * kBlocks), 0.02);
    EXPECT_LE(std::abs(totalError) / (64.0 * kBlocks), 0.0015);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Ieee1180,
                         ::testing::Values(Range{256, 255, 1}, Range{5, 5, 1}, Range{300, 300, 1},
                                           Range{256, 255, -1}, Range{5, 5, -1},
                                           Range{300, 300, -1}));

TEST(FastIdct, ZeroBlockStaysZero) {
    std::int16_t block[64] = {};
    FastIdct(block);
    for (int v : block) EXPECT_EQ(v, 0);
}

// A block without coefficients becomes {63: 1} after mismatch control; it must transform to
// zeros, which lets the decoder skip blocks that carry no coefficients.
TEST(FastIdct, MismatchToggleOfEmptyBlockTransformsToZero) {
    std::int16_t block[64] = {};
    // The sum of an empty block is 0 and so even, which turns the last coefficient from 0 to 1.
    // Its share of any sample is below 0.25 and rounds away.
    mpeg::MismatchControl(block);
    EXPECT_EQ(block[63], 1);
    FastIdct(block);
    for (int v : block) EXPECT_EQ(v, 0);
}

TEST(FastIdct, ExtremeCoefficientsStayInRange) {
    std::int16_t block[64];
    // Large values of both signs in every row and column; only the output range is checked here,
    // not the samples.
    for (int i = 0; i < 64; ++i) block[i] = (i % 3 == 0) ? 2047 : -2048;
    FastIdct(block);
    for (int v : block) {
        EXPECT_GE(v, -256);
        EXPECT_LE(v, 255);
    }
}

// FastIdctSse2 gives FastIdctScalar's bytes on the whole coefficient range: typical sparse
// blocks, dense random ones, extreme ones (row results beyond 16 bits, which the SSE2 version
// hands to the scalar one) and columns whose 181 x value leaves 32 bits (the split Rotate).
enum class Fill { Sparse, Small, Dense, Extreme, DcOnly, RotateWrap };

class IdctVersions : public ::testing::TestWithParam<Fill> {};

void FillBlock(Fill fill, std::mt19937& random, std::int16_t block[64]) {
    std::uniform_int_distribution<int> any(-2048, 2047);
    std::uniform_int_distribution<int> small(-64, 64);
    std::uniform_int_distribution<int> position(0, 63);
    std::uniform_int_distribution<int> coin(0, 1);
    std::fill(block, block + 64, std::int16_t{0});
    switch (fill) {
    case Fill::Sparse:
        // Makes one to six writes of values from -256 to 255. Positions may repeat, so fewer
        // coefficients can remain.
        for (int n = position(random) % 6; n >= 0; --n)
            block[position(random)] = static_cast<std::int16_t>(any(random) / 8);
        break;
    case Fill::Small:
        for (int i = 0; i < 64; ++i) block[i] = static_cast<std::int16_t>(small(random));
        break;
    case Fill::Dense:
        for (int i = 0; i < 64; ++i) block[i] = static_cast<std::int16_t>(any(random));
        break;
    case Fill::Extreme:
        for (int i = 0; i < 64; ++i)
            block[i] = static_cast<std::int16_t>(coin(random) ? 2047 : -2048);
        break;
    case Fill::DcOnly:
        block[0] = static_cast<std::int16_t>(any(random));
        // 0 or 1, the two values the mismatch toggle can leave in an otherwise empty last
        // position.
        block[63] = static_cast<std::int16_t>(coin(random));
        break;
    case Fill::RotateWrap: {
        // Rows 1, 3, 5, 7 with a lone first coefficient give row results of +-16,376 to
        // +-16,384; the column stage's a - c + b - d is then about 18 million, and 181 times
        // that needs 33 bits.
        block[8] = 2047;
        block[24] = 2047;
        block[40] = -2048;
        block[56] = -2048;
        block[0] = static_cast<std::int16_t>(small(random));
        // The remainder keeps this in row 0, so the four rows above keep their lone first
        // coefficient. It may overwrite block[0].
        block[position(random) % 8] = static_cast<std::int16_t>(small(random));
        break;
    }
    }
}

std::string FillName(const ::testing::TestParamInfo<Fill>& info) {
    constexpr const char* kNames[] = {"Sparse",  "Small",  "Dense",
                                      "Extreme", "DcOnly", "RotateWrap"};
    // Indexed by the enumerator's value: kNames has to follow the order of Fill and grow with it.
    return kNames[static_cast<int>(info.param)];
}

TEST_P(IdctVersions, Sse2EqualsScalar) {
    std::mt19937 random(7u + static_cast<unsigned>(GetParam()));
    for (int n = 0; n < 3000; ++n) {
        std::int16_t scalar[64];
        FillBlock(GetParam(), random, scalar);
        std::int16_t sse2[64];
        std::copy(scalar, scalar + 64, sse2);
        // Both transforms work in place, so the input is kept for the failure message.
        const std::vector<std::int16_t> input(scalar, scalar + 64);
        mpeg::FastIdctScalar(scalar);
        mpeg::FastIdctSse2(sse2);
        // Equality without tolerance: the accuracy measured for one version holds for the other
        // only if they agree exactly.
        ASSERT_TRUE(std::equal(scalar, scalar + 64, sse2))
            << "block " << n << " starting " << input[0] << ", " << input[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Fills, IdctVersions,
                         ::testing::Values(Fill::Sparse, Fill::Small, Fill::Dense, Fill::Extreme,
                                           Fill::DcOnly, Fill::RotateWrap),
                         FillName);

// IdctAddBlockSse2 and IdctAddBlockAvx2 against IdctAddBlockScalar: the same samples for stored and added blocks at
// every odd and even stride, and both leave the block clear. The fills add the shapes its fast
// paths take (DC with and without the mismatch toggle, their edges) and a few dense rows.
struct AddCase {
    const char* name;
    void (*fill)(std::mt19937&, std::int16_t*);
};

void FillFirstAndLast(std::mt19937& random, std::int16_t* block) {
    std::uniform_int_distribution<int> any(-2048, 2047);
    // Goes beyond the 0 and 1 of a toggle, so a DC shortcut that accepted too large a last
    // coefficient could be seen to differ from the scalar result.
    std::uniform_int_distribution<int> toggle(-3, 3);
    std::fill(block, block + 64, std::int16_t{0});
    block[0] = static_cast<std::int16_t>(any(random));
    block[63] = static_cast<std::int16_t>(toggle(random));
}

void FillFirstAndLastExtreme(std::mt19937& random, std::int16_t* block) {
    // The limits of 16 bits and both sides of 4096, far outside the 12-bit coefficients: a version
    // that saturates or wraps where the scalar one does not would give other samples.
    constexpr int kEnds[] = {-32768, -4097, -4096, -2048, -1, 0, 1, 2047, 4095, 4096, 32767};
    std::uniform_int_distribution<int> pick(0, std::size(kEnds) - 1);
    std::fill(block, block + 64, std::int16_t{0});
    block[0] = static_cast<std::int16_t>(kEnds[pick(random)]);
    block[63] = static_cast<std::int16_t>(kEnds[pick(random)]);
}

void FillTwoRows(std::mt19937& random, std::int16_t* block) {
    std::uniform_int_distribution<int> any(-2048, 2047);
    std::uniform_int_distribution<int> row(0, 7);
    std::fill(block, block + 64, std::int16_t{0});
    const int first = row(random);
    // May equal first; the second pass then rewrites the same row and the block has a single one.
    const int second = row(random);
    for (int k = 0; k < 8; ++k) {
        block[8 * first + k] = static_cast<std::int16_t>(any(random) / 4);
        block[8 * second + k] = static_cast<std::int16_t>(any(random) / 4);
    }
}

// Gives FillBlock the signature AddCase stores. The fill is a template argument because a plain
// function pointer can't carry it.
template <Fill F>
void FillLike(std::mt19937& random, std::int16_t* block) {
    FillBlock(F, random, block);
}

const AddCase kAddCases[] = {
    {"FirstAndLast", FillFirstAndLast}, {"FirstAndLastExtreme", FillFirstAndLastExtreme},
    {"TwoRows", FillTwoRows},           {"Sparse", FillLike<Fill::Sparse>},
    {"Dense", FillLike<Fill::Dense>},   {"Extreme", FillLike<Fill::Extreme>},
    {"DcOnly", FillLike<Fill::DcOnly>}, {"RotateWrap", FillLike<Fill::RotateWrap>},
};

class IdctAddVersions : public ::testing::TestWithParam<AddCase> {};

struct AddVersion {
    const char* name;
    void (*routine)(std::int16_t*, std::uint8_t*, int, bool);
};

// The vector versions this processor runs.
std::vector<AddVersion> Versions() {
    // SSE2 is listed without a check; AVX2 joins only when Simd() reports it usable, as its
    // instructions would otherwise stop the program.
    std::vector<AddVersion> versions{{"SSE2", mpeg::IdctAddBlockSse2}};
    if (mpeg::Simd().UseAvx2()) versions.push_back({"AVX2", mpeg::IdctAddBlockAvx2});
    return versions;
}

TEST_P(IdctAddVersions, VectorEqualsScalar) {
    std::mt19937 random(99u);
    std::uniform_int_distribution<int> sample(0, 255);
    for (int n = 0; n < 2000; ++n) {
        // Strides run from 8 to 16. The cycle of nine and the alternation of add have no common
        // factor, so every stride meets both modes within 18 blocks.
        const int stride = 8 + n % 9; // odd and even strides, the tightest one included
        const bool add = n % 2 == 0;
        // The block starts at byte 1, which makes the destination unaligned and leaves bytes
        // around it to compare. At stride 8 the buffer has 67 bytes, the block takes 1 to 64, and
        // 0, 65 and 66 must stay as they were.
        std::vector<std::uint8_t> scalar(static_cast<std::size_t>(stride) * 8 + 3);
        // Every third buffer holds only 0 and 255, so nearly any added residual has samples to
        // clamp.
        for (auto& v : scalar)
            v = static_cast<std::uint8_t>(n % 3 == 0 ? 255 * (sample(random) & 1) : sample(random));
        const auto before = scalar;
        std::int16_t scalarBlock[64];
        GetParam().fill(random, scalarBlock);
        // Saved before the scalar routine clears its block; each vector version starts from a
        // fresh copy of it.
        const std::vector<std::int16_t> input(scalarBlock, scalarBlock + 64);
        mpeg::IdctAddBlockScalar(scalarBlock, scalar.data() + 1, stride, add);
        ASSERT_TRUE(
            std::all_of(scalarBlock, scalarBlock + 64, [](std::int16_t v) { return v == 0; }));
        for (const auto& version : Versions()) {
            auto samples = before;
            std::vector<std::int16_t> block = input;
            version.routine(block.data(), samples.data() + 1, stride, add);
            // Compares the whole buffer, so writes into the gaps between rows at strides above 8
            // are caught too.
            ASSERT_EQ(scalar, samples)
                << version.name << " block " << n << " stride " << stride << " add " << add;
            ASSERT_TRUE(std::all_of(block.begin(), block.end(), [](std::int16_t v) {
                return v == 0;
            })) << version.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fills, IdctAddVersions, ::testing::ValuesIn(kAddCases),
                         [](const ::testing::TestParamInfo<AddCase>& info) {
                             return std::string(info.param.name);
                         });

// The DC-only shortcut of the vector routines over every DC value, with and without the toggled
// last coefficient the mismatch control leaves in most of these blocks.
TEST(IdctAddVersions, EveryDcWithEachToggle) {
    for (const int last : {0, 1, -1}) {
        for (int dc = -2048; dc <= 2047; ++dc) {
            std::uint8_t scalar[64];
            // From 100 both clamps are reached: a DC adds about an eighth of itself to each
            // sample, so results touch 0 near -800 and 255 near 1240.
            std::fill(scalar, scalar + 64, std::uint8_t{100});
            std::int16_t block[64] = {};
            block[0] = static_cast<std::int16_t>(dc);
            block[63] = static_cast<std::int16_t>(last);
            mpeg::IdctAddBlockScalar(block, scalar, 8, true);
            for (const auto& version : Versions()) {
                std::uint8_t samples[64];
                std::fill(samples, samples + 64, std::uint8_t{100});
                // The routine before this one left the block clear, so setting the two
                // coefficients again restores the whole input.
                block[0] = static_cast<std::int16_t>(dc);
                block[63] = static_cast<std::int16_t>(last);
                version.routine(block, samples, 8, true);
                ASSERT_TRUE(std::equal(scalar, scalar + 64, samples))
                    << version.name << " dc " << dc << " last " << last;
            }
        }
    }
}

TEST(MismatchControl, EvenSumInvertsBitZeroOfLastCoefficient) {
    struct Case {
        int dc, last, expectedLast;
    };
    // 4 + 0 is even and turns the last coefficient to 1; 4 + 3 is odd and changes nothing; 3 + 1
    // is even and turns 1 to 0. The 5000 shows the order of steps: it is first saturated to 2047,
    // which is odd, so the last stays 0. Summing before saturating would give 1.
    for (const Case c : {Case{4, 0, 1}, Case{4, 3, 3}, Case{3, 0, 0}, Case{2, 1, 1}, Case{3, 1, 0},
                         Case{5000, 0, 0}}) {
        std::int16_t block[64] = {};
        block[0] = static_cast<std::int16_t>(c.dc);
        block[63] = static_cast<std::int16_t>(c.last);
        mpeg::MismatchControl(block);
        EXPECT_EQ(block[63], c.expectedLast) << c.dc << " " << c.last;
        EXPECT_LE(block[0], 2047);
    }
}

TEST(ConvertPixel, ShiftAndAddColours) {
    struct Case {
        int y, cb, cr, b, g, r;
    };
    // With neutral chroma of 128 each channel is y - 16, without stretching to full range: 235
    // gives 219, not 255. In the last case blue falls below 0 and is clamped.
    for (const Case c : {Case{235, 128, 128, 219, 219, 219}, Case{16, 128, 128, 0, 0, 0},
                         Case{210, 16, 146, 0, 220, 218}}) {
        std::uint8_t bgr[3];
        mpeg::ConvertPixel(c.y, c.cb, c.cr, bgr);
        // The bytes are stored blue first.
        EXPECT_EQ(bgr[0], c.b);
        EXPECT_EQ(bgr[1], c.g);
        EXPECT_EQ(bgr[2], c.r);
    }
}

} // namespace
