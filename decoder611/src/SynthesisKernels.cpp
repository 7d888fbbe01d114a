#include "SynthesisKernels.h"

#include "SynthesisFilter.h"
#include "ZunderSimd.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include <platform/SimdTarget.h>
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

void SynthesizeLowPairsScalar(const int16_t* lo, int32_t pairs, int16_t* out) {
    for (int32_t m = 0; m < pairs; ++m) {
        out[2 * m] = evenSample(lo[m], 0, 0, lo[m - 1], lo[m + 1], 0, 0);
        out[2 * m + 1] = oddSample(0, lo[m], lo[m + 1], 0, 0, lo[m - 1], lo[m + 2], 0, 0);
    }
}

void SynthesizeLowEvenRowScalar(const int16_t* const* s, int32_t width, int16_t* out) {
    for (int32_t x = 0; x < width; ++x) out[x] = evenSample(s[0][x], 0, 0, s[-2][x], s[2][x], 0, 0);
}

void SynthesizeLowOddRowScalar(const int16_t* const* s, int32_t width, int16_t* out) {
    for (int32_t x = 0; x < width; ++x) out[x] = oddSample(0, s[-1][x], s[1][x], 0, 0, s[-3][x], s[3][x], 0, 0);
}

void ScaleValuesScalar(const int16_t* src, int32_t count, int16_t gain, int16_t* dst) {
    for (int32_t i = 0; i < count; ++i) dst[i] = int16_t(int32_t(src[i]) * gain);
}

// The synthesis loops below end with one vector that overlaps the previous one instead of a
// scalar tail: the outputs never alias the inputs, so the overlapped values are written twice,
// equal. (Scaling ends with a scalar tail.)

#if defined(__SSE2__)
namespace {

__m128i load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(int16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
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

// evenVector and oddVector with every high input zero: P(0, t) = 0 and P(a + 0, t) = P(a, t).
__m128i evenLowVector(__m128i s0, __m128i m2, __m128i p2) {
    return _mm_slli_epi16(_mm_add_epi16(_mm_mulhi_epi16(s0, tap(TapB0)), pair(m2, p2, TapB2)), 2);
}

__m128i oddLowVector(__m128i m1, __m128i p1, __m128i m3, __m128i p3) {
    return _mm_slli_epi16(_mm_add_epi16(pair(m1, p1, TapB1), pair(m3, p3, TapB3)), 2);
}

void lowPairs8(const int16_t* lo, int16_t* out) {
    const __m128i l0 = load(lo), lm1 = load(lo - 1), lp1 = load(lo + 1), lp2 = load(lo + 2);
    const __m128i even = evenLowVector(l0, lm1, lp1);
    const __m128i odd = oddLowVector(l0, lp1, lm1, lp2);
    store(out, _mm_unpacklo_epi16(even, odd));
    store(out + 8, _mm_unpackhi_epi16(even, odd));
}

void lowEvenRow8(const int16_t* const* s, int32_t x, int16_t* out) {
    store(out + x, evenLowVector(load(s[0] + x), load(s[-2] + x), load(s[2] + x)));
}

void lowOddRow8(const int16_t* const* s, int32_t x, int16_t* out) {
    store(out + x, oddLowVector(load(s[-1] + x), load(s[1] + x), load(s[-3] + x), load(s[3] + x)));
}

void pairs8(const int16_t* lo, const int16_t* hi, int16_t* out) {
    const __m128i l0 = load(lo), lm1 = load(lo - 1), lp1 = load(lo + 1), lp2 = load(lo + 2);
    const __m128i h0 = load(hi), hm1 = load(hi - 1), hp1 = load(hi + 1), hm2 = load(hi - 2), hp2 = load(hi + 2);
    const __m128i even = evenVector(l0, hm1, h0, lm1, lp1, hm2, hp1);
    const __m128i odd = oddVector(h0, l0, lp1, hm1, hp1, lm1, lp2, hm2, hp2);
    store(out, _mm_unpacklo_epi16(even, odd));
    store(out + 8, _mm_unpackhi_epi16(even, odd));
}

void evenRow8(const int16_t* const* s, int32_t x, int16_t* out) {
    store(out + x, evenVector(load(s[0] + x), load(s[-1] + x), load(s[1] + x), load(s[-2] + x), load(s[2] + x),
                              load(s[-3] + x), load(s[3] + x)));
}

void oddRow8(const int16_t* const* s, int32_t x, int16_t* out) {
    store(out + x, oddVector(load(s[0] + x), load(s[-1] + x), load(s[1] + x), load(s[-2] + x), load(s[2] + x),
                             load(s[-3] + x), load(s[3] + x), load(s[-4] + x), load(s[4] + x)));
}

} // namespace

void SynthesizePairsSse2(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out) {
    if (pairs < 8) return SynthesizePairsScalar(lo, hi, pairs, out);
    for (int32_t m = 0; m < pairs; m += 8) {
        const int32_t at = m + 8 <= pairs ? m : pairs - 8;
        pairs8(lo + at, hi + at, out + 2 * at);
    }
}

void SynthesizeEvenRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    if (width < 8) return SynthesizeEvenRowScalar(s, width, out);
    for (int32_t x = 0; x < width; x += 8) evenRow8(s, x + 8 <= width ? x : width - 8, out);
}

void SynthesizeOddRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    if (width < 8) return SynthesizeOddRowScalar(s, width, out);
    for (int32_t x = 0; x < width; x += 8) oddRow8(s, x + 8 <= width ? x : width - 8, out);
}

void SynthesizeLowPairsSse2(const int16_t* lo, int32_t pairs, int16_t* out) {
    if (pairs < 8) return SynthesizeLowPairsScalar(lo, pairs, out);
    for (int32_t m = 0; m < pairs; m += 8) {
        const int32_t at = m + 8 <= pairs ? m : pairs - 8;
        lowPairs8(lo + at, out + 2 * at);
    }
}

void SynthesizeLowEvenRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    if (width < 8) return SynthesizeLowEvenRowScalar(s, width, out);
    for (int32_t x = 0; x < width; x += 8) lowEvenRow8(s, x + 8 <= width ? x : width - 8, out);
}

void SynthesizeLowOddRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    if (width < 8) return SynthesizeLowOddRowScalar(s, width, out);
    for (int32_t x = 0; x < width; x += 8) lowOddRow8(s, x + 8 <= width ? x : width - 8, out);
}

namespace {

SIMD_TARGET_AVX2 __m256i load16(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
SIMD_TARGET_AVX2 void store16(int16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
SIMD_TARGET_AVX2 __m256i tap16(int32_t t) { return _mm256_set1_epi16(int16_t(t)); }
SIMD_TARGET_AVX2 __m256i pair16(__m256i a, __m256i b, int32_t t) {
    return _mm256_mulhi_epi16(_mm256_add_epi16(a, b), tap16(t));
}

SIMD_TARGET_AVX2 __m256i evenVector16(__m256i s0, __m256i m1, __m256i p1, __m256i m2, __m256i p2, __m256i m3,
                                 __m256i p3) {
    __m256i sum = _mm256_mulhi_epi16(s0, tap16(TapB0));
    sum = _mm256_sub_epi16(sum, pair16(m1, p1, TapA1));
    sum = _mm256_add_epi16(sum, pair16(m2, p2, TapB2));
    sum = _mm256_sub_epi16(sum, pair16(m3, p3, TapA3));
    return _mm256_slli_epi16(sum, 2);
}

SIMD_TARGET_AVX2 __m256i oddVector16(__m256i s0, __m256i m1, __m256i p1, __m256i m2, __m256i p2, __m256i m3, __m256i p3,
                                __m256i m4, __m256i p4) {
    __m256i sum = _mm256_mulhi_epi16(s0, tap16(TapA0));
    sum = _mm256_add_epi16(sum, pair16(m1, p1, TapB1));
    sum = _mm256_add_epi16(sum, pair16(m2, p2, TapA2));
    sum = _mm256_add_epi16(sum, pair16(m3, p3, TapB3));
    sum = _mm256_add_epi16(sum, pair16(m4, p4, TapA4));
    return _mm256_slli_epi16(sum, 2);
}

SIMD_TARGET_AVX2 __m256i evenLowVector16(__m256i s0, __m256i m2, __m256i p2) {
    return _mm256_slli_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(s0, tap16(TapB0)), pair16(m2, p2, TapB2)), 2);
}

SIMD_TARGET_AVX2 __m256i oddLowVector16(__m256i m1, __m256i p1, __m256i m3, __m256i p3) {
    return _mm256_slli_epi16(_mm256_add_epi16(pair16(m1, p1, TapB1), pair16(m3, p3, TapB3)), 2);
}

// The unpacks interleave within each 128-bit lane: pairs 0-3 and 8-11, then 4-7 and 12-15.
SIMD_TARGET_AVX2 void storeInterleaved16(__m256i even, __m256i odd, int16_t* out) {
    const __m256i first = _mm256_unpacklo_epi16(even, odd);
    const __m256i second = _mm256_unpackhi_epi16(even, odd);
    store16(out, _mm256_permute2x128_si256(first, second, 0x20));
    store16(out + 16, _mm256_permute2x128_si256(first, second, 0x31));
}

SIMD_TARGET_AVX2 void lowPairs16(const int16_t* lo, int16_t* out) {
    const __m256i l0 = load16(lo), lm1 = load16(lo - 1), lp1 = load16(lo + 1), lp2 = load16(lo + 2);
    storeInterleaved16(evenLowVector16(l0, lm1, lp1), oddLowVector16(l0, lp1, lm1, lp2), out);
}

SIMD_TARGET_AVX2 void lowEvenRow16(const int16_t* const* s, int32_t x, int16_t* out) {
    store16(out + x, evenLowVector16(load16(s[0] + x), load16(s[-2] + x), load16(s[2] + x)));
}

SIMD_TARGET_AVX2 void lowOddRow16(const int16_t* const* s, int32_t x, int16_t* out) {
    store16(out + x, oddLowVector16(load16(s[-1] + x), load16(s[1] + x), load16(s[-3] + x), load16(s[3] + x)));
}

SIMD_TARGET_AVX2 void pairs16(const int16_t* lo, const int16_t* hi, int16_t* out) {
    const __m256i l0 = load16(lo), lm1 = load16(lo - 1), lp1 = load16(lo + 1), lp2 = load16(lo + 2);
    const __m256i h0 = load16(hi), hm1 = load16(hi - 1), hp1 = load16(hi + 1), hm2 = load16(hi - 2),
                  hp2 = load16(hi + 2);
    const __m256i even = evenVector16(l0, hm1, h0, lm1, lp1, hm2, hp1);
    const __m256i odd = oddVector16(h0, l0, lp1, hm1, hp1, lm1, lp2, hm2, hp2);
    storeInterleaved16(even, odd, out);
}

SIMD_TARGET_AVX2 void evenRow16(const int16_t* const* s, int32_t x, int16_t* out) {
    store16(out + x, evenVector16(load16(s[0] + x), load16(s[-1] + x), load16(s[1] + x), load16(s[-2] + x),
                                  load16(s[2] + x), load16(s[-3] + x), load16(s[3] + x)));
}

SIMD_TARGET_AVX2 void oddRow16(const int16_t* const* s, int32_t x, int16_t* out) {
    store16(out + x, oddVector16(load16(s[0] + x), load16(s[-1] + x), load16(s[1] + x), load16(s[-2] + x),
                                 load16(s[2] + x), load16(s[-3] + x), load16(s[3] + x), load16(s[-4] + x),
                                 load16(s[4] + x)));
}

} // namespace

SIMD_TARGET_AVX2 void SynthesizePairsAvx2(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out) {
    if (pairs < 16) return SynthesizePairsSse2(lo, hi, pairs, out);
    for (int32_t m = 0; m < pairs; m += 16) {
        const int32_t at = m + 16 <= pairs ? m : pairs - 16;
        pairs16(lo + at, hi + at, out + 2 * at);
    }
}

SIMD_TARGET_AVX2 void SynthesizeEvenRowAvx2(const int16_t* const* s, int32_t width, int16_t* out) {
    if (width < 16) return SynthesizeEvenRowSse2(s, width, out);
    for (int32_t x = 0; x < width; x += 16) evenRow16(s, x + 16 <= width ? x : width - 16, out);
}

SIMD_TARGET_AVX2 void SynthesizeOddRowAvx2(const int16_t* const* s, int32_t width, int16_t* out) {
    if (width < 16) return SynthesizeOddRowSse2(s, width, out);
    for (int32_t x = 0; x < width; x += 16) oddRow16(s, x + 16 <= width ? x : width - 16, out);
}

SIMD_TARGET_AVX2 void SynthesizeLowPairsAvx2(const int16_t* lo, int32_t pairs, int16_t* out) {
    if (pairs < 16) return SynthesizeLowPairsSse2(lo, pairs, out);
    for (int32_t m = 0; m < pairs; m += 16) {
        const int32_t at = m + 16 <= pairs ? m : pairs - 16;
        lowPairs16(lo + at, out + 2 * at);
    }
}

SIMD_TARGET_AVX2 void SynthesizeLowEvenRowAvx2(const int16_t* const* s, int32_t width, int16_t* out) {
    if (width < 16) return SynthesizeLowEvenRowSse2(s, width, out);
    for (int32_t x = 0; x < width; x += 16) lowEvenRow16(s, x + 16 <= width ? x : width - 16, out);
}

SIMD_TARGET_AVX2 void SynthesizeLowOddRowAvx2(const int16_t* const* s, int32_t width, int16_t* out) {
    if (width < 16) return SynthesizeLowOddRowSse2(s, width, out);
    for (int32_t x = 0; x < width; x += 16) lowOddRow16(s, x + 16 <= width ? x : width - 16, out);
}

// The last step overlaps the one before it (dst does not overlap src); rows under 16 values take
// eight at a time the same way.
SIMD_TARGET_AVX2 void ScaleValuesAvx2(const int16_t* src, int32_t count, int16_t gain, int16_t* dst) {
    if (count >= 16) {
        const __m256i g = _mm256_set1_epi16(gain);
        for (int32_t i = 0; i < count; i += 16) {
            const int32_t at = i + 16 <= count ? i : count - 16;
            store16(dst + at, _mm256_mullo_epi16(load16(src + at), g));
        }
    } else if (count >= 8) {
        const __m128i g = _mm_set1_epi16(gain);
        store(dst, _mm_mullo_epi16(load(src), g));
        store(dst + count - 8, _mm_mullo_epi16(load(src + count - 8), g));
    } else {
        ScaleValuesScalar(src, count, gain, dst);
    }
}

SynthesisKernels ChooseSynthesisKernels() {
    if (UseAvx2())
        return {SynthesizePairsAvx2,    SynthesizeEvenRowAvx2,    SynthesizeOddRowAvx2,   ScaleValuesAvx2,
                SynthesizeLowPairsAvx2, SynthesizeLowEvenRowAvx2, SynthesizeLowOddRowAvx2};
    if (UseSse2())
        return {SynthesizePairsSse2,    SynthesizeEvenRowSse2,    SynthesizeOddRowSse2,   ScaleValuesScalar,
                SynthesizeLowPairsSse2, SynthesizeLowEvenRowSse2, SynthesizeLowOddRowSse2};
    return {SynthesizePairsScalar,    SynthesizeEvenRowScalar,    SynthesizeOddRowScalar,   ScaleValuesScalar,
            SynthesizeLowPairsScalar, SynthesizeLowEvenRowScalar, SynthesizeLowOddRowScalar};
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
void SynthesizePairsAvx2(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out) {
    SynthesizePairsScalar(lo, hi, pairs, out);
}
void SynthesizeEvenRowAvx2(const int16_t* const* s, int32_t width, int16_t* out) {
    SynthesizeEvenRowScalar(s, width, out);
}
void SynthesizeOddRowAvx2(const int16_t* const* s, int32_t width, int16_t* out) {
    SynthesizeOddRowScalar(s, width, out);
}
void ScaleValuesAvx2(const int16_t* src, int32_t count, int16_t gain, int16_t* dst) {
    ScaleValuesScalar(src, count, gain, dst);
}
void SynthesizeLowPairsSse2(const int16_t* lo, int32_t pairs, int16_t* out) { SynthesizeLowPairsScalar(lo, pairs, out); }
void SynthesizeLowPairsAvx2(const int16_t* lo, int32_t pairs, int16_t* out) { SynthesizeLowPairsScalar(lo, pairs, out); }
void SynthesizeLowEvenRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    SynthesizeLowEvenRowScalar(s, width, out);
}
void SynthesizeLowEvenRowAvx2(const int16_t* const* s, int32_t width, int16_t* out) {
    SynthesizeLowEvenRowScalar(s, width, out);
}
void SynthesizeLowOddRowSse2(const int16_t* const* s, int32_t width, int16_t* out) {
    SynthesizeLowOddRowScalar(s, width, out);
}
void SynthesizeLowOddRowAvx2(const int16_t* const* s, int32_t width, int16_t* out) {
    SynthesizeLowOddRowScalar(s, width, out);
}
SynthesisKernels ChooseSynthesisKernels() {
    return {SynthesizePairsScalar,    SynthesizeEvenRowScalar,    SynthesizeOddRowScalar,   ScaleValuesScalar,
            SynthesizeLowPairsScalar, SynthesizeLowEvenRowScalar, SynthesizeLowOddRowScalar};
}
#endif

} // namespace zunder
