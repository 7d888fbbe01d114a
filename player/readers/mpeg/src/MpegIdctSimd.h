#pragma once
// Pieces of the vector transforms shared by the SSE2 and AVX2 versions (MpegIdctSse2.cpp,
// MpegIdctAvx2.cpp). Only for builds with SSE2.
#include <emmintrin.h>

#include <cstdint>

#include "MpegIdct.h"

namespace mpeg {

namespace idct_simd {

using namespace idct_weights;

// Eight vectors of eight 16-bit values: v[k] lane r becomes v[r] lane k.
[[gnu::always_inline]] inline void Transpose(__m128i v[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]);
    const __m128i a1 = _mm_unpackhi_epi16(v[0], v[1]);
    const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]);
    const __m128i a3 = _mm_unpackhi_epi16(v[2], v[3]);
    const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]);
    const __m128i a5 = _mm_unpackhi_epi16(v[4], v[5]);
    const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]);
    const __m128i a7 = _mm_unpackhi_epi16(v[6], v[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
    const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
    const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
    const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
    const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
    v[0] = _mm_unpacklo_epi64(b0, b4);
    v[1] = _mm_unpackhi_epi64(b0, b4);
    v[2] = _mm_unpacklo_epi64(b1, b5);
    v[3] = _mm_unpackhi_epi64(b1, b5);
    v[4] = _mm_unpacklo_epi64(b2, b6);
    v[5] = _mm_unpackhi_epi64(b2, b6);
    v[6] = _mm_unpacklo_epi64(b3, b7);
    v[7] = _mm_unpackhi_epi64(b3, b7);
}

// The row stage of a row whose only coefficient is the last, value x (the others are zero).
constexpr void LastCoefficientRow(int x, int out[8]) {
    const int a = W7 * x;
    const int b = -W1 * x;
    const int s1 = static_cast<int>((181LL * (a + b) + 128) >> 8);
    const int s2 = static_cast<int>((181LL * (a - b) + 128) >> 8);
    out[0] = (128 + a) >> 8;
    out[1] = (128 + s1) >> 8;
    out[2] = (128 + s2) >> 8;
    out[3] = (128 + b) >> 8;
    out[4] = (128 - b) >> 8;
    out[5] = (128 - s2) >> 8;
    out[6] = (128 - s1) >> 8;
    out[7] = (128 - a) >> 8;
}

// A block holding only coefficients 0 (dc) and 63 (last): the row stage gives 8 x dc across
// row 0 and R = LastCoefficientRow(last) in row 7, so column j of the column stage ends in
// (2048 x (dc + 4) + t) >> 14, t = +-a, +-s1, +-s2 or +-b of R[j]. That is (dc + 4 + (t >> 11)) >> 3,
// as dc + 4 is whole: with t >> 11 tabled for a last coefficient of -1, 0 or 1 (the mismatch
// control's toggle, nearly always) the block costs an add and a shift per row.
struct FirstAndLastTable {
    std::int16_t offset[3][8][8] = {}; // [last + 1][row][column]: t >> 11
    constexpr FirstAndLastTable() {
        for (int last = -1; last <= 1; ++last) {
            int r[8] = {};
            LastCoefficientRow(last, r);
            for (int j = 0; j < 8; ++j) {
                const int a = (W7 * r[j] + 4) >> 3;
                const int b = (-W1 * r[j] + 4) >> 3;
                const int s1 = static_cast<int>((181LL * (a + b) + 128) >> 8);
                const int s2 = static_cast<int>((181LL * (a - b) + 128) >> 8);
                const int t[8] = {a, s1, s2, b, -b, -s2, -s1, -a};
                for (int k = 0; k < 8; ++k)
                    offset[last + 1][k][j] = static_cast<std::int16_t>(t[k] >> 11);
            }
        }
    }
};

inline constexpr FirstAndLastTable kFirstAndLast;

} // namespace idct_simd

} // namespace mpeg
