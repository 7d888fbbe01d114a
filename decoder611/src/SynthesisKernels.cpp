#include "SynthesisKernels.h"

#include "SynthesisFilter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zunder {

void SynthesizePairsScalar(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out) {
    for (int32_t m = 0; m < pairs; ++m) {
        out[2 * m] = evenSample(lo[m], hi[m - 1], hi[m], lo[m - 1], lo[m + 1], hi[m - 2], hi[m + 1]);
        out[2 * m + 1] =
            oddSample(hi[m], lo[m], lo[m + 1], hi[m - 1], hi[m + 1], lo[m - 1], lo[m + 2], hi[m - 2], hi[m + 2]);
    }
}

void SynthesizeEvenRowScalar(const int16_t* const* s, int32_t width, int16_t* out) {
    for (int32_t x = 0; x < width; ++x)
        out[x] = evenSample(s[0][x], s[-1][x], s[1][x], s[-2][x], s[2][x], s[-3][x], s[3][x]);
}

void SynthesizeOddRowScalar(const int16_t* const* s, int32_t width, int16_t* out) {
    for (int32_t x = 0; x < width; ++x)
        out[x] = oddSample(s[0][x], s[-1][x], s[1][x], s[-2][x], s[2][x], s[-3][x], s[3][x], s[-4][x], s[4][x]);
}

#if defined(__SSE2__)
namespace {

__m128i load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m128i tap(int32_t t) { return _mm_set1_epi16(int16_t(t)); }
// P(a + b, t) with the sum wrapped to 16 bits.
__m128i pair(__m128i a, __m128i b, int32_t t) { return _mm_mulhi_epi16(_mm_add_epi16(a, b), tap(t)); }

__m128i evenVector(__m128i s0, __m128i m1, __m128i p1, __m128i m2, __m128i p2, __m128i m3, __m128i p3) {
    __m128i sum = _mm_mulhi_epi16(s0, tap(TapB0));
    sum = _mm_sub_epi16(sum, pair(m1, p1, TapA1));
    sum = _mm_add_epi16(sum, pair(m2, p2, TapB2));
    sum = _mm_sub_epi16(sum, pair(m3, p3, TapA3));
    return _mm_slli_epi16(sum, 2);
}

__m128i oddVector(__m128i s0, __m128i m1, __m128i p1, __m128i m2, __m128i p2, __m128i m3, __m128i p3, __m128i m4,
                  __m128i p4) {
    __m128i sum = _mm_mulhi_epi16(s0, tap(TapA0));
    sum = _mm_add_epi16(sum, pair(m1, p1, TapB1));
    sum = _mm_add_epi16(sum, pair(m2, p2, TapA2));
    sum = _mm_add_epi16(sum, pair(m3, p3, TapB3));
    sum = _mm_add_epi16(sum, pair(m4, p4, TapA4));
    return _mm_slli_epi16(sum, 2);
}

} // namespace

void SynthesizePairsSse2(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out) {
    int32_t m = 0;
    for (; m + 8 <= pairs; m += 8) {
        const __m128i l0 = load(lo + m), lm1 = load(lo + m - 1), lp1 = load(lo + m + 1), lp2 = load(lo + m + 2);
        const __m128i h0 = load(hi + m), hm1 = load(hi + m - 1), hp1 = load(hi + m + 1), hm2 = load(hi + m - 2),
                      hp2 = load(hi + m + 2);
        const __m128i even = evenVector(l0, hm1, h0, lm1, lp1, hm2, hp1);
        const __m128i odd = oddVector(h0, l0, lp1, hm1, hp1, lm1, lp2, hm2, hp2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * m), _mm_unpacklo_epi16(even, odd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * m + 8), _mm_unpackhi_epi16(even, odd));
    }
    SynthesizePairsScalar(lo + m, hi + m, pairs - m, out + 2 * m);
}

void SynthesizeEvenRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i v = evenVector(load(s[0] + x), load(s[-1] + x), load(s[1] + x), load(s[-2] + x),
                                     load(s[2] + x), load(s[-3] + x), load(s[3] + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
    }
    for (; x < width; ++x)
        out[x] = evenSample(s[0][x], s[-1][x], s[1][x], s[-2][x], s[2][x], s[-3][x], s[3][x]);
}

void SynthesizeOddRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i v = oddVector(load(s[0] + x), load(s[-1] + x), load(s[1] + x), load(s[-2] + x),
                                    load(s[2] + x), load(s[-3] + x), load(s[3] + x), load(s[-4] + x),
                                    load(s[4] + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
    }
    for (; x < width; ++x)
        out[x] = oddSample(s[0][x], s[-1][x], s[1][x], s[-2][x], s[2][x], s[-3][x], s[3][x], s[-4][x], s[4][x]);
}
#else
void SynthesizePairsSse2(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out) {
    SynthesizePairsScalar(lo, hi, pairs, out);
}
void SynthesizeEvenRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    SynthesizeEvenRowScalar(s, width, out);
}
void SynthesizeOddRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    SynthesizeOddRowScalar(s, width, out);
}
#endif

} // namespace zunder
