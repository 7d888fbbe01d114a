// The two inverse transforms: SSE2 against scalar IdctMmx, DC-only results, clamping, and
// accuracy against the exact transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "JpegInternal.h"
#include "recorder/jpeg/CJpegDecoder.h"

namespace {

// Runs each faster inverse transform on the same blocks as its scalar counterpart and demands
// identical bytes, so a failure means the two differ, not that one is inaccurate. Accuracy is
// tested separately, by measuring the scalar transforms against a floating-point formula. The
// IdctMmx family takes quantised coefficients plus pre-scaled quantisers, which is what Block
// holds and RunMmx passes on, while the IdctInt family takes coefficients already multiplied out.
// Blocks come from generators with fixed seeds, so the loop index printed by a failed assertion
// leads back to the same block on the next run.
struct Block {
    int16_t coef[64] = {};
    int16_t quant[64] = {};
};

void RunMmx(const Block& b, unsigned char out[64], bool scalar) {
    // Eight row pointers, 8 bytes apart, make the output one contiguous 64-byte block that memcmp
    // can compare.
    unsigned char* const rows[8] = {out,      out + 8,  out + 16, out + 24,
                                    out + 32, out + 40, out + 48, out + 56};
    if (scalar) {
        IdctMmxScalar(b.coef, b.quant, rows, 0);
    } else {
        IdctMmxSse2(b.coef, b.quant, rows, 0);
    }
}

TEST(JpegIdct, Sse2MatchesScalarOnRandomExtremeAndWrappingBlocks) {
    std::mt19937 random(11);
    const int16_t extremes[] = {-32768, -32767, -1024, -1, 0, 1, 1023, 16383, 32767};
    for (int i = 0; i < 3000; ++i) {
        Block b;
        for (int k = 0; k < 64; ++k) {
            // Each kind gets 1000 of the 3000 blocks, and the index printed on failure tells the
            // kind: 7 % 3 is 1, an extremes block.
            switch (i % 3) {
            case 0: // typical: small coefficients, real quantisers
                b.coef[k] = static_cast<int16_t>(static_cast<int>(random() % 64) - 32);
                b.quant[k] = static_cast<int16_t>(4 + random() % 400);
                break;
            case 1: // extremes
                b.coef[k] = extremes[random() % 9];
                b.quant[k] = extremes[random() % 9];
                break;
            default: // anything
                // The cast keeps the low 16 bits of the draw, so the full int16_t range can occur
                // in coefficients and quantisers alike.
                b.coef[k] = static_cast<int16_t>(random());
                b.quant[k] = static_cast<int16_t>(random());
            }
        }
        unsigned char scalar[64];
        unsigned char sse2[64];
        RunMmx(b, scalar, true);
        RunMmx(b, sse2, false);
        ASSERT_EQ(0, std::memcmp(scalar, sse2, 64)) << i;
    }
}

// Blocks of several kinds: the SIMD transforms must give the samples of the scalar ones,
// including where the sums wrap (16 bits in IdctMmx, 32 bits and the 16-bit intermediates in
// IdctInt). AVX2 takes two blocks at once, so each pair also checks that the halves stay apart.
struct BlockKind {
    const char* name;
    // Gives the coefficient at row k / 8, column k % 8. It is a plain function pointer, so the
    // lambdas below cannot capture and must take their randomness from the generator passed in.
    int16_t (*fill)(std::mt19937&, int k);
};

int16_t Extreme(std::mt19937& r) {
    static const int16_t extremes[] = {-32768, -32767, -16384, -2048, -1, 0, 1, 2047, 16384, 32767};
    return extremes[r() % 10];
}

const BlockKind Kinds[] = {
    {"typical",
     [](std::mt19937& r, int k) {
         // The first ten positions in row order, row 0 and two of row 1, always get a draw from
         // -256 to 255; each later one gets it with a chance of one in four and is 0 otherwise.
         return static_cast<int16_t>(k < 10 || r() % 4 == 0 ? static_cast<int>(r() % 512) - 256
                                                            : 0);
     }},
    {"dc only",
     [](std::mt19937& r, int k) {
         return static_cast<int16_t>(k == 0 ? static_cast<int>(r() % 8192) - 4096 : 0);
     }},
    {"first row and column",
     [](std::mt19937& r, int k) {
         return static_cast<int16_t>(k < 8 || k % 8 == 0 ? static_cast<int>(r() % 2048) - 1024 : 0);
     }},
    {"extremes", [](std::mt19937& r, int) { return Extreme(r); }},
    {"anything", [](std::mt19937& r, int) { return static_cast<int16_t>(r()); }},
    {"sparse extremes",
     [](std::mt19937& r, int) { return r() % 6 == 0 ? Extreme(r) : int16_t{0}; }},
};

void FillBlock(const BlockKind& kind, std::mt19937& random, int16_t block[64]) {
    for (int k = 0; k < 64; ++k) block[k] = kind.fill(random, k);
}

TEST(JpegIdct, IntegerSimdMatchesScalarOnEveryKindOfBlock) {
    // Asked at run time, so a machine without AVX2 still runs the SSE2 half of this test.
    const bool avx2 = JpegSimd().UseAvx2();
    std::mt19937 random(17);
    for (const BlockKind& kind : Kinds) {
        for (int i = 0; i < 2000; ++i) {
            int16_t blocks[2][64];
            unsigned char scalar[2][64];
            for (int n = 0; n < 2; ++n) {
                FillBlock(kind, random, blocks[n]);
                int16_t scratch[64];
                // The scalar transform works on a copy, so whatever it does to its input, the SIMD
                // versions below start from the same coefficients.
                std::memcpy(scratch, blocks[n], sizeof(scratch));
                CJpegDecoder::IdctInt(scratch, scalar[n]);
            }
            // Taken after the scalar runs and before the SIMD ones, so the last comparison in the
            // loop concerns the SIMD functions alone.
            int16_t kept[2][64];
            std::memcpy(kept, blocks, sizeof(kept));
            unsigned char sse2[64];
            IdctIntSse2(blocks[0], sse2);
            ASSERT_EQ(0, std::memcmp(scalar[0], sse2, 64)) << kind.name << " " << i;
            if (avx2) {
                unsigned char pair[2][64];
                IdctIntAvx2Pair(blocks[0], blocks[1], pair[0], pair[1]);
                // Compares all 128 bytes at once. The two blocks are filled independently, so
                // swapped or mixed halves show up as a difference.
                ASSERT_EQ(0, std::memcmp(scalar, pair, sizeof(pair))) << kind.name << " " << i;
            }
            ASSERT_EQ(0, std::memcmp(kept, blocks, sizeof(kept)))
                << kind.name << " " << i; // only read
        }
    }
}

TEST(JpegIdct, MmxAvx2PairMatchesScalar) {
    // Nothing here can run without AVX2, so the whole test is skipped rather than passing empty.
    if (!JpegSimd().UseAvx2()) GTEST_SKIP() << "no AVX2";
    std::mt19937 random(19);
    for (const BlockKind& kind : Kinds) {
        for (int i = 0; i < 2000; ++i) {
            Block b[2];
            unsigned char scalar[2][64];
            for (int n = 0; n < 2; ++n) {
                FillBlock(kind, random, b[n].coef);
                // Pre-scaled quantisers as the decoder builds them, or anything.
                for (int16_t& q : b[n].quant)
                    q = static_cast<int16_t>(i % 2 ? random() : 4 + random() % 400);
                RunMmx(b[n], scalar[n], true);
            }
            unsigned char pair[2][64];
            IdctMmxAvx2Pair(b[0].coef, b[0].quant, b[1].coef, b[1].quant, pair[0], pair[1]);
            ASSERT_EQ(0, std::memcmp(scalar, pair, sizeof(pair))) << kind.name << " " << i;
        }
    }
}

TEST(JpegIdct, IntegerDcOnlyShortcutMatchesTheFullTransformForEveryDc) {
    // Steps by 1 from -2939 to 3000 and by 61 outside. A DC of d adds d / 8 to 128, so the dense
    // stretch holds the samples that are not clamped and both points where clamping starts. The
    // counter is an int because an int16_t could not pass 32767 to end the loop.
    for (int dc = -32768; dc <= 32767; dc += dc > -3000 && dc < 3000 ? 1 : 61) {
        int16_t block[64] = {};
        block[0] = static_cast<int16_t>(dc);
        unsigned char full[64];
        unsigned char shortcut[64];
        CJpegDecoder::IdctInt(block, full);
        IdctIntDcOnly(static_cast<int16_t>(dc), shortcut);
        ASSERT_EQ(0, std::memcmp(full, shortcut, 64)) << dc;
    }
}

TEST(JpegIdct, DcOnlyShortcutMatchesTheFullTransform) {
    std::mt19937 random(13);
    for (int i = 0; i < 20000; ++i) {
        Block b;
        // The first 10000 rounds use DC values from -2048 to 2047, the rest any 16-bit value,
        // where the product with the quantiser may wrap.
        b.coef[0] = static_cast<int16_t>(i < 10000 ? static_cast<int>(random() % 4096) - 2048
                                                   : static_cast<int>(random()));
        // All 64 quantisers are random although the shortcut gets only the first. A match
        // therefore also shows that quantisers of zero coefficients do not affect the full
        // transform.
        for (int16_t& q : b.quant) q = static_cast<int16_t>(i % 2 ? random() : random() % 300);
        unsigned char full[64];
        unsigned char shortcut[64];
        RunMmx(b, full, true);
        IdctMmxDcOnly(b.coef[0], b.quant[0], shortcut);
        ASSERT_EQ(0, std::memcmp(full, shortcut, 64)) << b.coef[0] << " " << b.quant[0];
    }
}

TEST(JpegIdct, DcOnlyBlocks) {
    struct Case {
        int d, mmx, integer;
    };
    // The exact sample is 128 + d / 8. For 4 that is 128.5 and for -4 it is 127.5: IdctMmx gives
    // the lower neighbour and IdctInt the upper, hence separate expectations. 800 gives 228 in
    // both, while 4000 (628) and -4000 (-372) are clamped.
    for (const Case& c : {Case{4, 128, 129}, Case{-4, 127, 128}, Case{0, 128, 128},
                          Case{800, 228, 228}, Case{4000, 255, 255}, Case{-4000, 0, 0}}) {
        Block b;
        b.coef[0] = static_cast<int16_t>(c.d);
        for (int16_t& q : b.quant) q = 4; // pre-scaled quantiser 1 at (0, 0)
        unsigned char mmx[64];
        RunMmx(b, mmx, true);
        int16_t block[64] = {};
        block[0] = static_cast<int16_t>(c.d);
        unsigned char integer[64];
        CJpegDecoder::IdctInt(block, integer);
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(mmx[i], c.mmx) << c.d;
            ASSERT_EQ(integer[i], c.integer) << c.d;
        }
    }
}

// The exact 2-D inverse DCT of T.81 A.3.3 plus the level shift.
double Exact(const int coef[64], int y, int x) {
    double sum = 0;
    for (int u = 0; u < 8; ++u) {
        for (int v = 0; v < 8; ++v) {
            // The zero frequency has its own weight, the square root of one half, in each
            // direction. A DC term thus gets 0.5 in total, and 800 becomes 800 * 0.5 / 4 + 128 =
            // 228.
            const double cu = u == 0 ? std::sqrt(0.5) : 1.0;
            const double cv = v == 0 ? std::sqrt(0.5) : 1.0;
            sum += cu * cv * coef[8 * u + v] * std::cos((2 * y + 1) * u * M_PI / 16) *
                   std::cos((2 * x + 1) * v * M_PI / 16);
        }
    }
    return sum / 4 + 128;
}

TEST(JpegIdct, BothTransformsStayCloseToTheExactOne) {
    std::mt19937 random(5);
    int worstInt = 0;
    int worstMmx = 0;
    int mmxBeyond2 = 0;
    for (int i = 0; i < 500; ++i) {
        // Quantised values with quantiser q, as a picture would carry them.
        const int q = 8 + static_cast<int>(random() % 25);
        // The same block is kept in three forms: coef for the exact formula, block for IdctInt,
        // and b with the quantised values and scaled quantisers for IdctMmx.
        int coef[64] = {};
        int16_t block[64];
        Block b;
        for (int k = 0; k < 64; ++k) {
            int quantised = 0;
            if (k == 0) {
                // The division truncates toward zero and the product below restores a multiple of
                // q: a draw giving 799 with q = 20 becomes 39, then 780.
                quantised = (static_cast<int>(random() % 1600) - 800) / q;
            } else if (k < 10 || random() % 5 == 0) {
                quantised = (static_cast<int>(random() % 201) - 100) / q;
            }
            coef[k] = quantised * q;
            block[k] = static_cast<int16_t>(coef[k]);
            b.coef[k] = static_cast<int16_t>(quantised);
            // Adding 2048, half of 4096, makes the shift by 12 round to nearest instead of down.
            b.quant[k] = static_cast<int16_t>((q * JpegAanScales[k] + 2048) >> 12);
        }
        unsigned char integer[64];
        unsigned char mmx[64];
        CJpegDecoder::IdctInt(block, integer);
        RunMmx(b, mmx, true);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The transforms deliver bytes, so the exact value is clamped too; otherwise a
                // correctly clamped sample would count as a large error.
                const double exact = std::clamp(Exact(coef, y, x), 0.0, 255.0);
                // Takes the half level that rounding to a byte costs off the error, then rounds
                // up. A sample of 102 against 100.4 is off by 1.6, which counts as 2; anything up
                // to 0.5 counts as 0.
                worstInt = std::max(worstInt, static_cast<int>(std::ceil(
                                                  std::abs(integer[8 * y + x] - exact) - 0.5)));
                const int mmxError =
                    static_cast<int>(std::ceil(std::abs(mmx[8 * y + x] - exact) - 0.5));
                worstMmx = std::max(worstMmx, mmxError);
                if (mmxError > 2) ++mmxBeyond2;
            }
        }
    }
    EXPECT_LE(worstInt, 1);
    // IdctMmx: within about 2 levels; its coarse pre-scaled quantisers add a rare third.
    EXPECT_LE(worstMmx, 4);
    // 500 blocks of 64 samples are 32000, so at most 32 samples may be off by more than 2.
    EXPECT_LE(mmxBeyond2, 500 * 64 / 1000);
}

} // namespace
