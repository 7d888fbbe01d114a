// The transform of MpegIdctSse2.cpp with AVX2: each stage runs on all eight rows (then all
// eight columns) in one 256-bit vector of 32-bit lanes instead of two 128-bit halves. The
// products come in pairs from vpmaddwd, so every intermediate is the scalar one in 32 bits.
#include "MpegIdct.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include "MpegIdctSimd.h"

#define MPEG_AVX2 __attribute__((target("avx2")))

namespace mpeg {
namespace {

using namespace idct_weights;

MPEG_AVX2 inline __m256i Pair(int first, int second) {
    return _mm256_set1_epi32(
        static_cast<int>((static_cast<unsigned>(second) << 16) | (static_cast<unsigned>(first) & 0xFFFFu)));
}

// (181 x value + 128) >> 8 without leaving 32 bits: 181 x high + ((181 x low + 128) >> 8) for
// value = 256 x high + low (low 0..255) is the same floor, and neither product leaves 32 bits
// (high is within 24 bits), so vpmulld forms both exactly.
MPEG_AVX2 inline __m256i Rotate(__m256i value) {
    const __m256i k181 = _mm256_set1_epi32(181);
    const __m256i high = _mm256_srai_epi32(value, 8);
    const __m256i low = _mm256_and_si256(value, _mm256_set1_epi32(255));
    const __m256i lowPart = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(low, k181), _mm256_set1_epi32(128)), 8);
    return _mm256_add_epi32(_mm256_mullo_epi32(high, k181), lowPart);
}

template <int Round, int Shift>
MPEG_AVX2 inline __m256i Descale(__m256i v) {
    if constexpr (Shift == 0)
        return v;
    else
        return _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(Round)), Shift);
}

// The 16-bit pairs (x, y) of all eight lanes: lanes 0-3 in the low half, 4-7 in the high one.
MPEG_AVX2 inline __m256i Interleave(__m128i x, __m128i y) {
    return _mm256_set_m128i(_mm_unpackhi_epi16(x, y), _mm_unpacklo_epi16(x, y));
}

// One stage on eight lanes: v[k] holds input k of each lane. EvenWeight and Bias form the even
// part, Round / Shift descale the products, FinalShift the sums: out[k] gets result k.
template <int EvenWeight, int Bias, int Round, int Shift, int FinalShift>
MPEG_AVX2 inline void Stage(const __m128i v[8], __m256i out[8]) {
    const __m256i x04 = Interleave(v[0], v[4]);
    const __m256i x26 = Interleave(v[2], v[6]);
    const __m256i x17 = Interleave(v[1], v[7]);
    const __m256i x35 = Interleave(v[3], v[5]);
    const __m256i e0 = _mm256_add_epi32(_mm256_madd_epi16(x04, Pair(EvenWeight, EvenWeight)), _mm256_set1_epi32(Bias));
    const __m256i e1 = _mm256_add_epi32(_mm256_madd_epi16(x04, Pair(EvenWeight, -EvenWeight)), _mm256_set1_epi32(Bias));
    const __m256i p = Descale<Round, Shift>(_mm256_madd_epi16(x26, Pair(W2, W6)));
    const __m256i q = Descale<Round, Shift>(_mm256_madd_epi16(x26, Pair(W6, -W2)));
    const __m256i a = Descale<Round, Shift>(_mm256_madd_epi16(x17, Pair(W1, W7)));
    const __m256i b = Descale<Round, Shift>(_mm256_madd_epi16(x17, Pair(W7, -W1)));
    const __m256i c = Descale<Round, Shift>(_mm256_madd_epi16(x35, Pair(W3, W5)));
    const __m256i d = Descale<Round, Shift>(_mm256_madd_epi16(x35, Pair(-W5, W3)));
    const __m256i ac = _mm256_sub_epi32(a, c);
    const __m256i bd = _mm256_sub_epi32(b, d);
    const __m256i s1 = Rotate(_mm256_add_epi32(ac, bd));
    const __m256i s2 = Rotate(_mm256_sub_epi32(ac, bd));
    const __m256i e0p = _mm256_add_epi32(e0, p);
    const __m256i e0m = _mm256_sub_epi32(e0, p);
    const __m256i e1p = _mm256_add_epi32(e1, q);
    const __m256i e1m = _mm256_sub_epi32(e1, q);
    const __m256i apc = _mm256_add_epi32(a, c);
    const __m256i bpd = _mm256_add_epi32(b, d);
    out[0] = _mm256_srai_epi32(_mm256_add_epi32(e0p, apc), FinalShift);
    out[1] = _mm256_srai_epi32(_mm256_add_epi32(e1p, s1), FinalShift);
    out[2] = _mm256_srai_epi32(_mm256_add_epi32(e1m, s2), FinalShift);
    out[3] = _mm256_srai_epi32(_mm256_add_epi32(e0m, bpd), FinalShift);
    out[4] = _mm256_srai_epi32(_mm256_sub_epi32(e0m, bpd), FinalShift);
    out[5] = _mm256_srai_epi32(_mm256_sub_epi32(e1m, s2), FinalShift);
    out[6] = _mm256_srai_epi32(_mm256_sub_epi32(e1p, s1), FinalShift);
    out[7] = _mm256_srai_epi32(_mm256_sub_epi32(e0p, apc), FinalShift);
}

// Eight 32-bit lanes to eight 16-bit ones, saturating (results checked or clipped first).
MPEG_AVX2 inline __m128i Pack(__m256i v) {
    return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

}  // namespace

MPEG_AVX2 bool TransformAvx2(__m128i v[8], __m128i rows[8]) {
    idct_simd::Transpose(v);  // v[k]: coefficient k of rows 0..7
    __m256i out[8];
    Stage<2048, 128, 0, 0, 8>(v, out);
    __m256i outside = _mm256_setzero_si256();
    const __m256i bias = _mm256_set1_epi32(32768);
    for (int k = 0; k < 8; ++k) {
        outside = _mm256_or_si256(outside, _mm256_add_epi32(out[k], bias));
        v[k] = Pack(out[k]);  // result k of rows 0..7
    }
    if (!_mm256_testz_si256(outside, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u)))) return false;
    idct_simd::Transpose(v);  // v[r]: the row results of row r, by column
    Stage<256, 8192, 4, 3, 14>(v, out);
    const __m128i lowest = _mm_set1_epi16(-256);
    const __m128i highest = _mm_set1_epi16(255);
    for (int k = 0; k < 8; ++k) rows[k] = _mm_min_epi16(_mm_max_epi16(Pack(out[k]), lowest), highest);
    return true;
}

}  // namespace mpeg

#endif
