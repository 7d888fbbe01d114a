/*
 * Transposes an 8 by 8 block of 16-bit values held in eight registers, by interleaving 16-bit,
 * then 32-bit, then 64-bit units. The input is left unchanged, and a second call on the result
 * restores it.
 */
#pragma once
// Eight rows of eight 16-bit values in SSE2 registers, and their transpose; shared by the two
// inverse transforms.
#include <emmintrin.h>

struct Vec8 {
    __m128i v[8];
};

inline Vec8 Transpose(const Vec8& m) {
    // Pairs neighbouring rows: a0 holds columns 0 to 3 of rows 0 and 1, alternating.
    const __m128i a0 = _mm_unpacklo_epi16(m.v[0], m.v[1]);
    const __m128i a1 = _mm_unpackhi_epi16(m.v[0], m.v[1]);
    const __m128i a2 = _mm_unpacklo_epi16(m.v[2], m.v[3]);
    const __m128i a3 = _mm_unpackhi_epi16(m.v[2], m.v[3]);
    const __m128i a4 = _mm_unpacklo_epi16(m.v[4], m.v[5]);
    const __m128i a5 = _mm_unpackhi_epi16(m.v[4], m.v[5]);
    const __m128i a6 = _mm_unpacklo_epi16(m.v[6], m.v[7]);
    const __m128i a7 = _mm_unpackhi_epi16(m.v[6], m.v[7]);
    // Four rows are now together: b0 holds columns 0 and 1 of rows 0 to 3, b4 those of rows 4 to
    // 7.
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
    const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
    const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
    const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
    const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
    Vec8 t;
    t.v[0] = _mm_unpacklo_epi64(b0, b4);
    t.v[1] = _mm_unpackhi_epi64(b0, b4);
    t.v[2] = _mm_unpacklo_epi64(b1, b5);
    t.v[3] = _mm_unpackhi_epi64(b1, b5);
    t.v[4] = _mm_unpacklo_epi64(b2, b6);
    t.v[5] = _mm_unpackhi_epi64(b2, b6);
    t.v[6] = _mm_unpacklo_epi64(b3, b7);
    t.v[7] = _mm_unpackhi_epi64(b3, b7);
    return t;
}
