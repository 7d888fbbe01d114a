// Decoding at 1/2, 1/4 and 1/8 of the size: the reduced transforms against the exact averaged
// inverse DCT, reduced pictures against the full decode averaged over each group of pixels,
// the SIMD and scalar colour steps, the size chosen for a window, and damaged pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <jpegtest/JpegFixtures.h>
#include "JpegInternal.h"
#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CJpegImage.h"
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

// The exact inverse DCT of a natural-order block, sample (x, y) at row y, column x.
double ExactSample(const int16_t* block, int x, int y) {
    double sum = 0;
    for (int u = 0; u < 8; ++u) {
        for (int v = 0; v < 8; ++v) {
            const double cu = u == 0 ? std::numbers::sqrt2 / 2 : 1.0;
            const double cv = v == 0 ? std::numbers::sqrt2 / 2 : 1.0;
            sum += cu * cv * block[8 * u + v] * std::cos((2 * y + 1) * u * std::numbers::pi / 16) *
                   std::cos((2 * x + 1) * v * std::numbers::pi / 16);
        }
    }
    return sum / 4 + 128;
}

double ExactMean(const int16_t* block, int rowReduction, int columnReduction, int column, int row) {
    const int tall = 1 << rowReduction;
    const int wide = 1 << columnReduction;
    double sum = 0;
    for (int y = row * tall; y < (row + 1) * tall; ++y)
        for (int x = column * wide; x < (column + 1) * wide; ++x) sum += ExactSample(block, x, y);
    return sum / (tall * wide);
}

// Every pair of reductions but (0, 0), which the integer transform serves.
std::vector<std::pair<int, int>> Reductions() {
    std::vector<std::pair<int, int>> pairs;
    for (int rows = 0; rows <= 3; ++rows)
        for (int columns = 0; columns <= 3; ++columns)
            if (rows != 0 || columns != 0) pairs.emplace_back(rows, columns);
    return pairs;
}

TEST(JpegReducedIdct, EachSampleIsTheMeanOfTheExactTransformOverItsGroup) {
    std::mt19937 random(5);
    for (int i = 0; i < 200; ++i) {
        int16_t block[64] = {};
        // Sample values stay inside 0..255, so the clamp does not hide a wrong constant.
        block[0] = static_cast<int16_t>(static_cast<int>(random() % 512) - 256);
        const int count = static_cast<int>(random() % 64);
        for (int k = 0; k < count; ++k)
            block[random() % 64] = static_cast<int16_t>(static_cast<int>(random() % 64) - 32);
        for (const auto& [rowReduction, columnReduction] : Reductions()) {
            unsigned char out[64];
            std::memset(out, 0xAB, sizeof(out));
            IdctReducedScalarFor(rowReduction, columnReduction)(block, out, 8);
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 8; ++column) {
                    if (row >= (8 >> rowReduction) || column >= (8 >> columnReduction)) {
                        ASSERT_EQ(out[8 * row + column], 0xAB); // nothing written beyond the size
                        continue;
                    }
                    const double exact = std::clamp(
                        ExactMean(block, rowReduction, columnReduction, column, row), 0.0, 255.0);
                    ASSERT_NEAR(out[8 * row + column], exact, 1.0)
                        << i << " reductions " << rowReduction << ", " << columnReduction;
                }
            }
        }
    }
}

// Typical, sparse, extreme and arbitrary blocks: the SSSE3 samples (and those of its form for
// blocks with coefficients only in the top left 4 x 4) are the scalar ones, including where the sums wrap,
// and neither writes beyond its size.
TEST(JpegReducedIdct, Ssse3MatchesScalar) {
    std::mt19937 random(23);
    const int16_t extremes[] = {-32768, -32767, -16384, -2048, -1, 0, 1, 2047, 16384, 32767};
    for (int i = 0; i < 4000; ++i) {
        int16_t block[64];
        for (int k = 0; k < 64; ++k) {
            switch (i % 4) {
            case 0:
                block[k] = static_cast<int16_t>(
                    k < 10 || random() % 4 == 0 ? static_cast<int>(random() % 512) - 256 : 0);
                break;
            case 1: block[k] = extremes[random() % 10]; break;
            case 2: block[k] = random() % 6 == 0 ? extremes[random() % 10] : int16_t{0}; break;
            default: block[k] = static_cast<int16_t>(random());
            }
        }
        for (const auto& [rows, columns] : Reductions()) {
            unsigned char scalar[64];
            unsigned char simd[64];
            std::memset(scalar, 0x5A, sizeof(scalar));
            std::memset(simd, 0x5A, sizeof(simd));
            IdctReducedScalarFor(rows, columns)(block, scalar, 8);
            IdctReducedSsse3For(rows, columns, false)(block, simd, 8);
            ASSERT_EQ(0, std::memcmp(scalar, simd, 64))
                << i << " reductions " << rows << ", " << columns;
            // The sparse form on the block's top left 4 x 4.
            int16_t top[64] = {};
            for (int u = 0; u < 4; ++u)
                std::memcpy(top + 8 * u, block + 8 * u, 4 * sizeof(int16_t));
            IdctReducedScalarFor(rows, columns)(top, scalar, 8);
            IdctReducedSsse3For(rows, columns, true)(top, simd, 8);
            ASSERT_EQ(0, std::memcmp(scalar, simd, 64))
                << i << " sparse, reductions " << rows << ", " << columns;
        }
    }
}

// AVX2 transforms two blocks at once: each half must give its own block's scalar samples.
TEST(JpegReducedIdct, Avx2PairsMatchScalar) {
    if (IdctReducedPairFor(1, 1, false) == nullptr) GTEST_SKIP() << "no AVX2";
    std::mt19937 random(29);
    for (int i = 0; i < 3000; ++i) {
        int16_t blocks[2][64] = {};
        for (auto& block : blocks)
            for (int k = 0; k < 64; ++k)
                block[k] = i % 2 ? static_cast<int16_t>(random())
                                 : static_cast<int16_t>(static_cast<int>(random() % 512) - 256);
        const bool sparse = i % 3 == 0;
        if (sparse)
            for (auto& block : blocks)
                for (int k = 0; k < 64; ++k)
                    if (k / 8 >= 4 || k % 8 >= 4) block[k] = 0;
        for (const auto& [rows, columns] : Reductions()) {
            unsigned char expected[2][64];
            unsigned char pair[2][64];
            std::memset(expected, 0x5A, sizeof(expected));
            std::memset(pair, 0x5A, sizeof(pair));
            for (int b = 0; b < 2; ++b)
                IdctReducedScalarFor(rows, columns)(blocks[b], expected[b], 8);
            IdctReducedPairFor(rows, columns, sparse)(blocks[0], blocks[1], pair[0], pair[1], 8);
            ASSERT_EQ(0, std::memcmp(expected, pair, sizeof(pair)))
                << i << " reductions " << rows << ", " << columns;
        }
    }
}

TEST(JpegReducedIdct, DcOnlyBlocksAndHostileCoefficients) {
    for (int dc = -32768; dc <= 32767; dc += 7) {
        int16_t block[64] = {};
        block[0] = static_cast<int16_t>(dc);
        for (const auto& [rowReduction, columnReduction] : Reductions()) {
            unsigned char out[64] = {};
            IdctReducedScalarFor(rowReduction, columnReduction)(block, out, 8);
            ASSERT_EQ(out[0], IdctReducedDcOnly(block[0])) << dc;
            ASSERT_EQ(out[8 * ((8 >> rowReduction) - 1) + (8 >> columnReduction) - 1], out[0])
                << dc;
        }
    }
    // Any coefficients wrap without faults (UBSan) and write only the samples asked for.
    std::mt19937 random(3);
    const auto pairs = Reductions();
    for (int i = 0; i < 2000; ++i) {
        int16_t block[64];
        for (int16_t& c : block) c = static_cast<int16_t>(random());
        unsigned char out[64] = {};
        const auto [rows, columns] = pairs[static_cast<size_t>(i) % pairs.size()];
        IdctReducedScalarFor(rows, columns)(block, out, 8);
    }
}

// A row of `mcus` MCUs of three blocks each: DC-only, sparse and full blocks in random order, so
// that each kind meets each other in a pair and as an odd last block; extremes in some.
struct RunCase {
    std::vector<std::vector<int16_t>> blocks;
    std::vector<int32_t> maxZag;
};

RunCase MixedKinds(int mcus, std::mt19937& random) {
    const int16_t extremes[] = {-32768, -32767, -1, 32767};
    RunCase row;
    for (int j = 0; j < 3 * mcus; ++j) {
        // The zigzag position after the last coefficient: 1, 2-10 or 11-64.
        const int kind = static_cast<int>(random() % 3);
        const int end = kind == 0   ? 1
                        : kind == 1 ? 2 + static_cast<int>(random() % 9)
                                    : 11 + static_cast<int>(random() % 54);
        std::vector<int16_t> block(64, 0);
        for (int k = 0; k < end; ++k) {
            const bool extreme = j % 5 == 4;
            block[static_cast<size_t>(JpegZigZag[static_cast<size_t>(k)])] =
                extreme ? extremes[random() % 4]
                        : static_cast<int16_t>(static_cast<int>(random() % 1024) - 512);
        }
        row.blocks.push_back(block);
        row.maxZag.push_back(end);
    }
    return row;
}

// The samples of one block as the scalar transforms give them (IdctInt for no reduction).
void ScalarBlock(const std::vector<int16_t>& block, int rows, int columns, unsigned char* out) {
    if (rows == 0 && columns == 0) {
        int16_t copy[64];
        std::memcpy(copy, block.data(), sizeof(copy));
        CJpegDecoder::IdctInt(copy, out);
    } else {
        IdctReducedScalarFor(rows, columns)(block.data(), out, 8);
    }
}

// The runs at every SIMD level (and SSSE3 alone where the processor has more) against the scalar
// transforms block by block, for one place (block 1 of each MCU) and for two places run together
// (blocks 1 and 2): each block's samples where its MCU's offset puts them, nothing written
// elsewhere, whatever kinds meet in a pair and for odd and even counts.
TEST(JpegReducedIdct, RunsGiveEachBlockItsScalarSamples) {
    struct Level {
        const char* name;
        bool scalar;
        ReducedRun (*run)(int rows, int columns);
    };
    const Level levels[] = {
        {"in use", false, ReducedRunFor},
        {"scalar", true, ReducedRunFor},
        {"ssse3", false,
         [](int rows, int columns) {
             return JpegSimd().UseSsse3() && (rows != 0 || columns != 0)
                        ? IdctReducedSsse3RunFor(rows, columns)
                        : ReducedRunFor(rows, columns);
         }},
    };
    constexpr int kPlaceOffsets[] = {8, 80};
    std::mt19937 random(31);
    for (const Level& level : levels) {
        CJpegDecoder::ForceScalar(level.scalar);
        for (int rows = 0; rows <= 3; ++rows) {
            for (int columns = 0; columns <= 3; ++columns) {
                for (int mcus = 1; mcus <= 19; ++mcus) {
                    for (int places = 1; places <= 2; ++places) {
                        const RunCase row = MixedKinds(mcus, random);
                        std::vector<const int16_t*> blocks;
                        for (const auto& block : row.blocks) blocks.push_back(block.data());
                        std::vector<int32_t> mcuOffsets;
                        for (int m = 0; m < mcus; ++m) mcuOffsets.push_back(160 * (mcus - 1 - m));
                        std::vector<unsigned char> got(160 * static_cast<size_t>(mcus) + 16, 0xA5);
                        std::vector<unsigned char> expected = got;
                        const ReducedPlaceRow place = {blocks.data(),
                                                       row.maxZag.data(),
                                                       got.data() + 16,
                                                       mcuOffsets.data(),
                                                       1,
                                                       3,
                                                       mcus,
                                                       kPlaceOffsets[0],
                                                       places == 2 ? 2 : -1,
                                                       kPlaceOffsets[1]};
                        level.run(rows, columns)(place);
                        for (int p = 0; p < places; ++p)
                            for (int m = 0; m < mcus; ++m)
                                ScalarBlock(row.blocks[static_cast<size_t>(1 + p + 3 * m)], rows,
                                            columns,
                                            expected.data() + 16 + kPlaceOffsets[p] +
                                                mcuOffsets[static_cast<size_t>(m)]);
                        ASSERT_EQ(got, expected)
                            << level.name << " reductions " << rows << ", " << columns << ", "
                            << mcus << " MCUs, " << places << " places";
                    }
                }
            }
        }
    }
    CJpegDecoder::ForceScalar(false);
}

// The full decode, each group of 2^r x 2^r pixels averaged; groups cut by the picture's right
// or bottom edge are left out (the reduced samples there also average the encoder's padding).
struct Averaged {
    int maxAbs = 0;
    double mean = 0;
};
Averaged CompareWithAveragedFull(const Picture& reduced, const Picture& full, int reduction) {
    const int group = 1 << reduction;
    Averaged result;
    int count = 0;
    for (int y = 0; y < full.height / group; ++y) {
        for (int x = 0; x < full.width / group; ++x) {
            for (int c = 0; c < full.components; ++c) {
                int sum = 0;
                for (int fy = y * group; fy < (y + 1) * group; ++fy)
                    for (int fx = x * group; fx < (x + 1) * group; ++fx)
                        sum += full.pixels[(static_cast<size_t>(fy) * full.width + fx) *
                                               full.components +
                                           c];
                const int expected = (sum + group * group / 2) / (group * group);
                const int got =
                    reduced
                        .pixels[(static_cast<size_t>(y) * reduced.width + x) * reduced.components +
                                c];
                result.maxAbs = std::max(result.maxAbs, std::abs(got - expected));
                result.mean += std::abs(got - expected);
                ++count;
            }
        }
    }
    if (count) result.mean /= count;
    return result;
}

struct ReducedCase {
    const char* name;
    EncodeOptions options;
};

EncodeOptions Progressive(EncodeOptions o) {
    o.progressive = true;
    return o;
}
EncodeOptions WithRestart(EncodeOptions o, int interval) {
    o.restartInterval = interval;
    return o;
}
EncodeOptions Camera(EncodeOptions o) {
    o.camera = true;
    return o;
}

std::vector<ReducedCase> Cases() {
    return {
        {"yuv420_camera", Camera(Layout(720, 576, 3, 2, 2, 80))},
        {"yuv420", Layout(96, 64, 3, 2, 2, 75)},
        {"yuv422", Layout(96, 64, 3, 2, 1, 85)},
        {"yuv440", Layout(64, 48, 3, 1, 2, 75)},
        {"yuv444", Layout(64, 48, 3, 1, 1, 75)},
        {"grey", Layout(64, 48, 1, 1, 1, 75)},
        {"odd_37x29_420", Layout(37, 29, 3, 2, 2, 80)},
        {"odd_45x11_422", Layout(45, 11, 3, 2, 1, 70)},
        {"grey_odd_23x13", Layout(23, 13, 1, 1, 1, 75)},
        {"one_mcu_16x18_422", Layout(16, 18, 3, 2, 1, 75)},
        {"mid_mcu_40x14_422", Layout(40, 14, 3, 2, 1, 75)},
        {"three_mcus_48x10_420", Layout(48, 10, 3, 2, 2, 75)},
        {"one_pixel", Layout(1, 1, 3, 2, 2, 75)},
        {"restart_420", WithRestart(Layout(80, 48, 3, 2, 2, 75), 2)},
        {"progressive_420", Progressive(Layout(64, 48, 3, 2, 2, 75))},
        {"progressive_grey_odd", Progressive(Layout(41, 27, 1, 1, 1, 85))},
        {"progressive_422_restart", WithRestart(Progressive(Layout(48, 32, 3, 2, 1, 70)), 1)},
    };
}

class ReducedDecodeTest : public ::testing::TestWithParam<ReducedCase> {};

// Each path rounds and clamps on its own (a saturated colour clamps before the full decode is
// averaged): on average within a level, a few dozen levels at most.
TEST_P(ReducedDecodeTest, IsTheFullDecodeAveragedOverEachGroup) {
    const Bytes jpeg = EncodeJpeg(GetParam().options);
    const Picture full = OurDecode(jpeg, false);
    ASSERT_EQ(full.error, 0);
    for (int reduction = 1; reduction <= 3; ++reduction) {
        const int group = 1 << reduction;
        for (bool mmx : {true, false}) {
            const Picture reduced = OurDecode(jpeg, mmx, reduction);
            ASSERT_EQ(reduced.error, 0);
            ASSERT_EQ(reduced.width, (full.width + group - 1) / group);
            ASSERT_EQ(reduced.height, (full.height + group - 1) / group);
            ASSERT_EQ(reduced.pixels.size(),
                      static_cast<size_t>(reduced.width) * reduced.height * full.components);
            const Averaged d = CompareWithAveragedFull(reduced, full, reduction);
            EXPECT_LE(d.maxAbs, 24) << "reduction " << reduction;
            EXPECT_LE(d.mean, 1.0) << "reduction " << reduction;
        }
    }
}

// The same picture through CJpegImage: the SSSE3/AVX2 rows and the scalar lines give the same
// bytes, and those are the decoder's reduced lines.
TEST_P(ReducedDecodeTest, SimdAndScalarGiveTheSameImage) {
    const Bytes jpeg = EncodeJpeg(GetParam().options);
    const EncodeOptions& o = GetParam().options;
    for (int reduction = 1; reduction <= 3; ++reduction) {
        const int side = 1 << reduction;
        const int fitWidth = (o.width + side - 1) / side;
        const int fitHeight = (o.height + side - 1) / side;
        const Picture lines =
            OurDecode(jpeg, true, CJpegImage::ReductionFor(o.width, o.height, fitWidth, fitHeight));
        std::vector<unsigned char> images[2];
        for (bool scalar : {false, true}) {
            CJpegDecoder::ForceScalar(scalar);
            CJpegImage image;
            ASSERT_TRUE(image.DecodeToFit(jpeg.data(), static_cast<uint32_t>(jpeg.size()), 0,
                                          fitWidth, fitHeight));
            const BITMAPINFOHEADER* h = image.GetBitmapInfo();
            ASSERT_EQ(h->biWidth, lines.width);
            ASSERT_EQ(h->biHeight, lines.height);
            images[scalar].assign(image.GetPixels(), image.GetPixels() + h->biSizeImage);
        }
        CJpegDecoder::ForceScalar(false);
        EXPECT_EQ(images[0], images[1]) << "reduction " << reduction;
        const size_t stride = (static_cast<size_t>(lines.width) * 3 + 3) & ~size_t{3};
        for (int y = 0; y < lines.height; ++y) {
            const unsigned char* row =
                images[0].data() + stride * static_cast<size_t>(lines.height - 1 - y);
            for (int x = 0; x < lines.width; ++x) {
                const uint8_t* rgb = lines.pixels.data() +
                                     (static_cast<size_t>(y) * lines.width + x) * lines.components;
                ASSERT_EQ(row[3 * x + 2], rgb[0]);
                ASSERT_EQ(row[3 * x], rgb[lines.components == 3 ? 2 : 0]);
            }
            for (size_t pad = static_cast<size_t>(lines.width) * 3; pad < stride; ++pad)
                ASSERT_EQ(row[pad], 0);
        }
    }
}

// Every line as DecodeLine gives it, colour pixels with their fourth byte.
std::vector<unsigned char> RawLines(const Bytes& jpeg, bool mmx, int reduction) {
    CMemInputStream stream(jpeg.data(), jpeg.size());
    CJpegDecoder decoder(&stream, mmx);
    std::vector<unsigned char> bytes;
    if (decoder.GetError() != 0 || !decoder.SetReduction(reduction) || decoder.Begin() != 0)
        return bytes;
    unsigned char* line = nullptr;
    int length = 0;
    while (decoder.DecodeLine(&line, &length) == 0) bytes.insert(bytes.end(), line, line + length);
    return bytes;
}

// Blocks of the sizes a decoder takes, freed holding `fill`, for its next allocations to reuse.
void LeaveInHeap(unsigned char fill) {
    for (size_t size = 64; size <= 256 * 1024; size *= 2) {
        std::vector<void*> blocks;
        for (int i = 0; i < 4; ++i) {
            blocks.push_back(std::malloc(size));
            if (blocks.back() != nullptr) std::memset(blocks.back(), fill, size);
        }
        for (void* block : blocks) std::free(block);
    }
}

// The decoder's scratch is not cleared: whatever freed memory held, the same lines, and colour
// pixels keep their fourth byte zero, on every path.
TEST_P(ReducedDecodeTest, LinesDoNotDependOnWhatTheHeapHeld) {
    const Bytes jpeg = EncodeJpeg(GetParam().options);
    const bool colour = GetParam().options.components == 3;
    for (bool scalar : {false, true}) {
        CJpegDecoder::ForceScalar(scalar);
        for (int reduction = 0; reduction <= 3; ++reduction) {
            for (bool mmx : {true, false}) {
                LeaveInHeap(0x00);
                const std::vector<unsigned char> clean = RawLines(jpeg, mmx, reduction);
                LeaveInHeap(0xA5);
                const std::vector<unsigned char> dirty = RawLines(jpeg, mmx, reduction);
                ASSERT_FALSE(clean.empty());
                EXPECT_EQ(dirty, clean)
                    << "scalar " << scalar << " reduction " << reduction << " mmx " << mmx;
                if (colour) {
                    for (size_t i = 3; i < dirty.size(); i += 4) ASSERT_EQ(dirty[i], 0) << i;
                }
            }
        }
    }
    CJpegDecoder::ForceScalar(false);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReducedDecodeTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReducedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(JpegReducedDecode, ReductionIsTheSmallestThatStillCoversTheWindow) {
    struct Row {
        int width, height, fitWidth, fitHeight, reduction;
    };
    const Row rows[] = {
        {720, 576, 252, 167, 1}, // the 16 view of a 1024 x 768 picture area
        {720, 576, 360, 288, 1}, {720, 576, 361, 288, 0},  {720, 576, 180, 144, 2},
        {720, 576, 181, 144, 1}, {720, 576, 90, 72, 3},    {720, 576, 1, 1, 3},
        {720, 576, 720, 576, 0}, {720, 576, 1016, 720, 0}, {721, 577, 91, 73, 3},
        {721, 577, 91, 74, 2},   {720, 576, 0, 0, 0},      {720, 576, -5, 100, 0},
        {1, 1, 1, 1, 3},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CJpegImage::ReductionFor(row.width, row.height, row.fitWidth, row.fitHeight),
                  row.reduction)
            << row.width << "x" << row.height << " to " << row.fitWidth << "x" << row.fitHeight;
}

TEST(JpegReducedDecode, ReductionOnlyBeforeBeginAndWithinRange) {
    const Bytes jpeg = EncodeJpeg(Layout(32, 16, 3));
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, true);
    EXPECT_FALSE(decoder.SetReduction(4));
    EXPECT_FALSE(decoder.SetReduction(-1));
    EXPECT_TRUE(decoder.SetReduction(2));
    EXPECT_EQ(decoder.GetOutputWidth(), 8);
    EXPECT_EQ(decoder.GetOutputHeight(), 4);
    ASSERT_EQ(decoder.Begin(), 0);
    EXPECT_FALSE(decoder.SetReduction(1));
    EXPECT_EQ(decoder.GetWidth(), 32);
}

// A damaged picture fails or passes at a reduced size exactly as at full size.
TEST(JpegReducedDecode, DamagedPicturesFailAsTheFullDecodeFails) {
    std::vector<Bytes> pictures;
    for (const ReducedCase& c : Cases())
        if (c.options.width < 200) pictures.push_back(EncodeJpeg(c.options));
    std::mt19937 random(17);
    int failures = 0;
    for (int i = 0; i < 400; ++i) {
        Bytes damaged = pictures[static_cast<size_t>(i) % pictures.size()];
        if (i % 4 == 0) {
            damaged.resize(damaged.size() * (random() % 100) / 100);
        } else {
            for (int k = 0; k < 1 + i % 5; ++k)
                damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
        }
        const Picture full = OurDecode(damaged, true);
        for (int reduction = 1; reduction <= 3; ++reduction) {
            const Picture reduced = OurDecode(damaged, true, reduction);
            ASSERT_EQ(reduced.error, full.error) << i << " reduction " << reduction;
            CJpegImage fullImage;
            CJpegImage reducedImage;
            const bool fullOk =
                fullImage.Decode(damaged.data(), static_cast<uint32_t>(damaged.size()));
            const bool reducedOk = reducedImage.DecodeToFit(
                damaged.data(), static_cast<uint32_t>(damaged.size()), 0, 1, 1);
            ASSERT_EQ(reducedOk, fullOk) << i;
        }
        failures += full.error != 0;
    }
    EXPECT_GT(failures, 50); // the damage did reach the decoder's checks
}

} // namespace
