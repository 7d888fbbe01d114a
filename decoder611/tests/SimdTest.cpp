// Every SSE2, SSSE3 and AVX2 routine against the scalar one that defines its result: random
// values, the 16-bit extremes (where the sums wrap before the product and the final x 4 wraps)
// and every length around the vector widths; then whole frames decoded both ways.
#include "DecoderFixture.h"
#include "HeaderWriter.h"
#include "PictureEncoder.h"
#include "PictureOutput.h"
#include "SynthesisKernels.h"
#include "TestPicture.h"
#include "YuvToRgb.h"
#include "ZunderSimd.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zunder;

// Draws 16-bit values from three distributions, runs the vector routines this processor supports
// on the same input as their scalar counterparts, and compares whole buffers, guard values
// included. The generators have fixed seeds, so a failing case comes back on the next run. The
// line, row and scaling tests walk the kernel tables; packing and colour conversion call their
// routines directly. Last, complete frames are decoded under both settings of the Simd() switch,
// which is shared state and is put back after the test.
enum class Fill { Random, Extremes, SmallNoise };

std::vector<int16_t> values(size_t count, Fill fill, std::mt19937& rng) {
    std::vector<int16_t> v(count);
    std::uniform_int_distribution<int> any(-32768, 32767), pick(0, 3), small(-40, 40);
    // Pairs of these leave the 16-bit range: 16384 + 16384 wraps to -32768, 32767 + 32767 to -2,
    // and -32768 + -32768 to 0.
    static constexpr std::array<int16_t, 4> Extremes = {-32768, 32767, -32767, 16384};
    for (int16_t& x : v) {
        if (fill == Fill::Random)
            x = int16_t(any(rng));
        else if (fill == Fill::Extremes)
            x = Extremes[size_t(pick(rng))];
        else
            x = int16_t(small(rng));
    }
    return v;
}

constexpr Fill Fills[] = {Fill::Random, Fill::Extremes, Fill::SmallNoise};

// The vector routines of one kind, each with whether this processor can run it.
template <typename Fn>
struct Routine {
    const char* name;
    Fn fn;
    bool runs;
};

// An AVX2 instruction raises an illegal-instruction fault on a processor without it, so a test
// must ask before it calls such a routine.
bool hasAvx2() { return __builtin_cpu_supports("avx2"); }

// The vector kernel tables, each with whether this processor can run it.
struct KernelTable {
    const char* name;
    SynthesisKernels kernels;
    bool runs;
};

std::vector<KernelTable> vectorKernels() {
    // SSE2 is part of the x86-64 baseline and needs no run-time check.
    return {{"sse2", Sse2SynthesisKernels(), true}, {"avx2", Avx2SynthesisKernels(), hasAvx2()}};
}

const SynthesisKernels Scalar = ScalarSynthesisKernels();

using RowPairFn = void (*)(const int16_t* const*, int32_t, int16_t*, int16_t*);

// A row pair against the general scalar rows: the odd row around s[0], the even row around s[-1];
// guard values after both outputs.
void checkRowPair(RowPairFn pair, const int16_t* const* s, int32_t width, const std::string& what) {
    // The 16 guard values are 32 bytes, one whole AVX2 register, so a store that begins inside the
    // row stays within the buffer and shows up as a changed 7 instead of damaging the heap.
    std::vector<int16_t> even(size_t(width + 16), 7), odd(even), evenWant(even), oddWant(even);
    // Synthesis results end in x 4 and stay multiples of 4 even after wrapping, so a 1 still
    // standing can't be mistaken for a right value.
    std::fill_n(even.begin(), width, int16_t(1));
    std::fill_n(odd.begin(), width, int16_t(1));
    // s - 1 moves the window's centre, so evenRow sees s[-1] as its s[0]; the pair kernel must
    // give the same two rows from the one pointer s.
    Scalar.evenRow(s - 1, width, evenWant.data());
    Scalar.oddRow(s, width, oddWant.data());
    pair(s, width, even.data(), odd.data());
    ASSERT_EQ(even, evenWant) << what << ": the pair's even row";
    ASSERT_EQ(odd, oddWant) << what << ": the pair's odd row";
}

TEST(ZunderSimd, LinePairsMatchScalar) {
    std::mt19937 rng(611);
    for (const KernelTable& table : vectorKernels()) {
        if (!table.runs) continue;
        for (Fill fill : Fills) {
            // Lengths from 0 to 72 leave every remainder of 8-value and 16-value vectors, with and
            // without whole vectors before it; 0 must write nothing.
            for (int32_t pairs = 0; pairs <= 72; ++pairs) {
                // A kernel may read up to two values before and after the pairs in each half. They
                // are filled like the rest, so using a wrong neighbour at the ends changes the
                // result.
                constexpr int32_t Margin = 2;
                const std::vector<int16_t> lo = values(size_t(pairs + 2 * Margin), fill, rng);
                const std::vector<int16_t> hi = values(size_t(pairs + 2 * Margin), fill, rng);
                // Guard values after the output catch a vector written past its end.
                std::vector<int16_t> scalar(size_t(2 * pairs + 16), 7),
                    simd(size_t(2 * pairs + 16), 7);
                std::fill_n(simd.begin(), 2 * pairs, int16_t(1));
                Scalar.pairs(lo.data() + Margin, hi.data() + Margin, pairs, scalar.data());
                table.kernels.pairs(lo.data() + Margin, hi.data() + Margin, pairs, simd.data());
                ASSERT_EQ(simd, scalar)
                    << table.name << " pairs " << pairs << " fill " << int(fill);
            }
        }
    }
}

// The kernels for a zero high half against the general scalar ones given zeros there.
TEST(ZunderSimd, LowOnlyKernelsMatchScalarWithZeroHighHalf) {
    std::vector<KernelTable> tables = vectorKernels();
    // The scalar table has low-only kernels of its own, so it is checked here too, against its
    // general ones.
    tables.insert(tables.begin(), {"scalar", Scalar, true});
    std::mt19937 rng(97);
    for (const KernelTable& table : tables) {
        if (!table.runs) continue;
        for (Fill fill : Fills) {
            for (int32_t n : {0, 1, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 180, 363, 720}) {
                constexpr int32_t Margin = 2;
                const std::vector<int16_t> lo = values(size_t(n + 2 * Margin), fill, rng);
                const std::vector<int16_t> zeros(size_t(n + 2 * Margin), 0);
                std::vector<int16_t> scalar(size_t(2 * n + 16), 7), fast(size_t(2 * n + 16), 7);
                std::fill_n(fast.begin(), 2 * n, int16_t(1));
                Scalar.pairs(lo.data() + Margin, zeros.data() + Margin, n, scalar.data());
                table.kernels.lowPairs(lo.data() + Margin, n, fast.data());
                ASSERT_EQ(fast, scalar) << table.name << " pairs " << n << " fill " << int(fill);

                // Even window offsets are low rows, odd ones the zero high rows.
                std::vector<std::vector<int16_t>> rows;
                for (int k = 0; k < 10; ++k)
                    rows.push_back(k % 2 == 0 ? values(size_t(n), fill, rng) : zeros);
                std::array<const int16_t*, 10> pointers{};
                // For n = 0 the rows are empty and these pointers may be null, so a kernel must
                // not read through them at width 0.
                for (size_t k = 0; k < 10; ++k) pointers[k] = rows[k].data();
                // Offsets -4 to 5 are valid from evenWindow, and -5 to 4 from oddWindow. Row 4 is
                // a low row, so the even kernel finds zeros at s[-1] and s[1], where the odd
                // kernel finds low rows.
                const int16_t* const* evenWindow = pointers.data() + 4;
                const int16_t* const* oddWindow = pointers.data() + 5; // s[0] on a zero row
                scalar.assign(size_t(n + 16), 7);
                fast.assign(size_t(n + 16), 7);
                std::fill_n(fast.begin(), n, int16_t(1));
                Scalar.evenRow(evenWindow, n, scalar.data());
                table.kernels.lowEvenRow(evenWindow, n, fast.data());
                ASSERT_EQ(fast, scalar) << table.name << " even row " << n << " fill " << int(fill);
                // Overwrites the even row's results, so that none of them can pass for output of
                // the odd kernel. The scalar buffer needs no reset, as its first n values are all
                // rewritten.
                std::fill_n(fast.begin(), n, int16_t(1));
                Scalar.oddRow(oddWindow, n, scalar.data());
                table.kernels.lowOddRow(oddWindow, n, fast.data());
                ASSERT_EQ(fast, scalar) << table.name << " odd row " << n << " fill " << int(fill);
                // A fatal failure in a helper returns only from the helper; the macro passes it on
                // and ends this test too. With oddWindow the pair's even row is centred on row 4,
                // so it still has low rows at its even offsets.
                ASSERT_NO_FATAL_FAILURE(
                    checkRowPair(table.kernels.lowRowPair, oddWindow, n,
                                 std::string(table.name) + " low, " + std::to_string(n)));
            }
        }
    }
}

TEST(ZunderSimd, VerticalRowsMatchScalar) {
    std::mt19937 rng(243);
    for (const KernelTable& table : vectorKernels()) {
        if (!table.runs) continue;
        for (Fill fill : Fills) {
            for (int32_t width : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 45, 47, 360, 363, 720}) {
                std::vector<std::vector<int16_t>> rows;
                for (int k = 0; k < 9; ++k) rows.push_back(values(size_t(width), fill, rng));
                std::array<const int16_t*, 9> pointers{};
                for (size_t k = 0; k < 9; ++k) pointers[k] = rows[k].data();
                // s[-4] to s[4] are valid. checkRowPair centres its even row on s[-1], so there
                // the kernel has only three rows before its centre, s[-4] to s[-2].
                const int16_t* const* s = pointers.data() + 4;
                std::vector<int16_t> scalar(size_t(width + 16), 7), simd(size_t(width + 16), 7);
                std::fill_n(simd.begin(), width, int16_t(1));
                Scalar.evenRow(s, width, scalar.data());
                table.kernels.evenRow(s, width, simd.data());
                ASSERT_EQ(simd, scalar)
                    << table.name << " even, width " << width << " fill " << int(fill);
                Scalar.oddRow(s, width, scalar.data());
                table.kernels.oddRow(s, width, simd.data());
                ASSERT_EQ(simd, scalar)
                    << table.name << " odd, width " << width << " fill " << int(fill);
                ASSERT_NO_FATAL_FAILURE(
                    checkRowPair(table.kernels.rowPair, s, width,
                                 std::string(table.name) + ", " + std::to_string(width)));
            }
        }
    }
}

TEST(ZunderSimd, ScaledValuesMatchScalar) {
    std::mt19937 rng(288);
    for (const KernelTable& table : vectorKernels()) {
        if (!table.runs) continue;
        // Gains of whole 16-bit range: the products wrap.
        for (int16_t gain :
             {int16_t(1), int16_t(3), int16_t(-8192), int16_t(8191), int16_t(-32768)}) {
            for (Fill fill : Fills) {
                for (int32_t count : {0, 1, 7, 8, 9, 15, 16, 17, 33, 45, 180, 360}) {
                    const std::vector<int16_t> src = values(size_t(count), fill, rng);
                    std::vector<int16_t> scalar(size_t(count + 16), 7), simd(size_t(count + 16), 7);
                    // The product is kept to 16 bits: 16384 * 3 = 49152 becomes -16384, and -32768
                    // * -32768 becomes 0.
                    Scalar.scale(src.data(), count, gain, scalar.data());
                    table.kernels.scale(src.data(), count, gain, simd.data());
                    ASSERT_EQ(simd, scalar) << table.name << " gain " << gain << " count " << count
                                            << " fill " << int(fill);
                }
            }
        }
    }
}

TEST(ZunderSimd, PackedRowsMatchScalar) {
    std::mt19937 rng(1440);
    for (Fill fill : Fills) {
        for (int32_t pairs : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 45, 180, 360}) {
            const std::vector<int16_t> y = values(size_t(2 * pairs), fill, rng);
            const std::vector<int16_t> u = values(size_t(pairs), fill, rng);
            const std::vector<int16_t> v = values(size_t(pairs), fill, rng);
            // A pair takes two Y, one U and one V and gives four bytes; the 32 bytes beyond them
            // are the guard.
            std::vector<uint8_t> scalar(size_t(4 * pairs + 32), 7), simd(scalar.size(), 7);
            std::fill_n(simd.begin(), 4 * pairs, uint8_t(1));
            PackRowScalar(y.data(), u.data(), v.data(), pairs, scalar.data());
            PackRowSse2(y.data(), u.data(), v.data(), pairs, simd.data());
            ASSERT_EQ(simd, scalar) << "sse2, pairs " << pairs << " fill " << int(fill);
            if (!hasAvx2()) continue;
            std::fill_n(simd.begin(), 4 * pairs, uint8_t(1));
            PackRowAvx2(y.data(), u.data(), v.data(), pairs, simd.data());
            ASSERT_EQ(simd, scalar) << "avx2, pairs " << pairs << " fill " << int(fill);
        }
    }
}

TEST(ZunderSimd, UyvyToBgrMatchesScalar) {
    using ConvertFn = void (*)(const uint8_t*, int32_t, uint8_t*);
    // The built-in returns an int; without the cast the braces would reject the narrowing
    // conversion to bool.
    const Routine<ConvertFn> routines[] = {
        {"ssse3", UyvyToBgrSsse3, bool(__builtin_cpu_supports("ssse3"))},
        {"avx2", UyvyToBgrAvx2, hasAvx2()}};
    std::mt19937 rng(720);
    std::uniform_int_distribution<int> anyByte(0, 255), pick(0, 3);
    // 0 and 255 drive every channel into both clamps; 15 and 16 sit at the luma floor.
    static constexpr std::array<uint8_t, 4> Extremes = {0, 255, 15, 16};
    for (const auto& routine : routines) {
        if (!routine.runs) continue;
        for (int fill = 0; fill < 2; ++fill) {
            // Rows share chroma in twos, so 1, 3, 11 and 253 end on a row without a partner, and 1
            // is nothing but that case.
            for (int32_t rows : {1, 2, 3, 11, 253, 298}) {
                std::vector<uint8_t> uyvy(size_t(rows) * 1440);
                for (uint8_t& b : uyvy)
                    b = fill == 0 ? uint8_t(anyByte(rng)) : Extremes[size_t(pick(rng))];
                std::vector<uint8_t> planar(planarSize(rows));
                // Black is 0, so with simd also starting at 0 a black pixel that a routine left
                // out would pass unseen.
                std::vector<uint8_t> scalar(size_t(rows) * RgbRowBytes + 64, 0),
                    simd(scalar.size(), 1);
                std::fill(simd.end() - 64, simd.end(), uint8_t(0)); // guard bytes after the picture
                SplitUyvyToPlanar(uyvy.data(), rows, planar.data());
                YuvToRgb24(planar.data(), rows, scalar.data());
                routine.fn(uyvy.data(), rows, simd.data());
                ASSERT_EQ(simd, scalar) << routine.name << ", " << rows << " rows, fill " << fill;
            }
        }
    }
}

// Whole frames through the exports with the switch both ways: the same U Y V Y and RGB bytes.
class ZunderSimdFrames : public DecoderTest {
protected:
    void TearDown() override {
        // The last pass ends with the scalar setting on, and a failed ASSERT can leave the test
        // with it on too; without this reset later tests in the process would run scalar.
        Simd().ForceScalar(false);
        DecoderTest::TearDown();
    }
};

TEST_F(ZunderSimdFrames, ScalarSwitchGivesSameFrames) {
    struct Case {
        bool pal;
        float step; // a coarse step makes large coefficients, whose sums wrap
    };
    for (const Case c : {Case{true, 0.5f}, Case{false, 2.0f}, Case{true, 40.0f}}) {
        const int32_t height = c.pal ? ZUNDER_PAL_HEIGHT : ZUNDER_NTSC_HEIGHT;
        enc::EncodeSettings settings;
        settings.step = c.step;
        const std::vector<uint8_t> data =
            enc::encodePicture(enc::makeTestPicture({height, 9, 30, 12}), settings);
        enc::FrameHeaderFields fields;
        fields.pal = c.pal;
        fields.blockCount = uint16_t(1 + data.size() / 512);
        const Hdr611 header = enc::makeHeader(fields);
        std::vector<uint8_t> yuv[2], rgb[2];
        for (int scalar = 0; scalar < 2; ++scalar) {
            // Set before Alloc611Dec, so allocation, decoding and colour conversion of a pass all
            // run under one setting.
            Simd().ForceScalar(scalar != 0);
            yuv[scalar].assign(ZUNDER_YUV_SIZE(height), 0);
            rgb[scalar].assign(ZUNDER_RGB_SIZE(height), 0);
            DecHdrInfo info{};
            ASSERT_EQ(Alloc611Dec(c.pal ? 1 : 0), 1);
            ASSERT_EQ(DecHdr(&header, &info), 1);
            ASSERT_EQ(Dec611(data.data(), yuv[scalar].data()), 1);
            yuv2rgb_24(yuv[scalar].data(), rgb[scalar].data());
        }
        // Each pass converts its own U Y V Y bytes, so a difference in RGB alone points to the
        // colour conversion.
        EXPECT_EQ(yuv[0], yuv[1]) << "step " << c.step;
        EXPECT_EQ(rgb[0], rgb[1]) << "step " << c.step;
    }
}

} // namespace
