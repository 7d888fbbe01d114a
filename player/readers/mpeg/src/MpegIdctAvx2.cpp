// The transform of MpegIdctSse2.cpp with AVX2: each stage runs on all eight rows (then all
// eight columns) in one 256-bit vector of 32-bit lanes instead of two 128-bit halves. The
// products come in pairs from vpmaddwd, so every intermediate is the scalar one in 32 bits.
// The inputs reach their pairs by a byte shuffle of each row (then column) and a 4 x 4
// transpose of the pairs, with no transpose of the 16-bit values between the stages.
#include "MpegIdct.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include <platform/SimdTarget.h>

#include "MpegIdctSimd.h"

namespace mpeg {
namespace {

using namespace idct_weights;

SIMD_TARGET_AVX2 inline __m256i Pair(int first, int second) {
    return _mm256_set1_epi32(static_cast<int>((static_cast<unsigned>(second) << 16) |
                                              (static_cast<unsigned>(first) & 0xFFFFu)));
}

// (181 x value + 128) >> 8 without leaving 32 bits: 181 x high + ((181 x low + 128) >> 8) for
// value = 256 x high + low (low 0..255) is the same floor, and neither product leaves 32 bits
// (high is within 24 bits), so vpmulld forms both exactly.
SIMD_TARGET_AVX2 inline __m256i Rotate(__m256i value) {
    const __m256i k181 = _mm256_set1_epi32(181);
    const __m256i high = _mm256_srai_epi32(value, 8);
    const __m256i low = _mm256_and_si256(value, _mm256_set1_epi32(255));
    const __m256i lowPart = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(low, k181), _mm256_set1_epi32(128)), 8);
    return _mm256_add_epi32(_mm256_mullo_epi32(high, k181), lowPart);
}

template <int Round, int Shift>
SIMD_TARGET_AVX2 inline __m256i Descale(__m256i v) {
    if constexpr (Shift == 0)
        return v;
    else
        return _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(Round)), Shift);
}

// The butterfly's input pairs of eight lanes (rows, then columns) as 32-bit lanes holding two
// 16-bit inputs: (0, 4), (2, 6), (1, 7) and (3, 5), the first in the low half.
struct StageInput {
    __m256i x04, x26, x17, x35;
};

// From four vectors each holding one lane's eight inputs in its low half and the lane four
// further in its high half (lanes r and r + 4 in q[r]): each half reordered to the four pairs,
// then the pairs of all eight lanes gathered (a 4 x 4 transpose of 32-bit pairs in each half).
SIMD_TARGET_AVX2 inline StageInput GatherPairs(const __m256i q[4]) {
    const __m256i order = _mm256_setr_epi8(0, 1, 8, 9, 4, 5, 12, 13, 2, 3, 14, 15, 6, 7, 10, 11, 0,
                                           1, 8, 9, 4, 5, 12, 13, 2, 3, 14, 15, 6, 7, 10, 11);
    const __m256i p0 = _mm256_shuffle_epi8(q[0], order);
    const __m256i p1 = _mm256_shuffle_epi8(q[1], order);
    const __m256i p2 = _mm256_shuffle_epi8(q[2], order);
    const __m256i p3 = _mm256_shuffle_epi8(q[3], order);
    const __m256i t0 = _mm256_unpacklo_epi32(p0, p1);
    const __m256i t1 = _mm256_unpackhi_epi32(p0, p1);
    const __m256i t2 = _mm256_unpacklo_epi32(p2, p3);
    const __m256i t3 = _mm256_unpackhi_epi32(p2, p3);
    return {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2),
            _mm256_unpacklo_epi64(t1, t3), _mm256_unpackhi_epi64(t1, t3)};
}

// One stage on eight lanes. EvenWeight and Bias form the even part, Round / Shift descale the
// products, FinalShift the sums: out[k] gets result k of each lane.
template <int EvenWeight, int Bias, int Round, int Shift, int FinalShift>
SIMD_TARGET_AVX2 inline void Stage(const StageInput& in, __m256i out[8]) {
    const __m256i x04 = in.x04;
    const __m256i x26 = in.x26;
    const __m256i x17 = in.x17;
    const __m256i x35 = in.x35;
    const __m256i e0 = _mm256_add_epi32(_mm256_madd_epi16(x04, Pair(EvenWeight, EvenWeight)),
                                        _mm256_set1_epi32(Bias));
    const __m256i e1 = _mm256_add_epi32(_mm256_madd_epi16(x04, Pair(EvenWeight, -EvenWeight)),
                                        _mm256_set1_epi32(Bias));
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

// Lanes k and k + 1 of two stage outputs as 16-bit values, saturating (results checked or
// clipped first): the eight of a in the low half, those of b in the high half.
SIMD_TARGET_AVX2 inline __m256i PackPair(__m256i a, __m256i b) {
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
}

// The whole transform of the coefficient rows (q[r]: rows r and r + 4) into result rows of
// -256..255 in pairs (pairs[p]: rows 2p and 2p + 1); false when the row results leave 16 bits
// (only extreme coefficients do that), which FastIdctScalar keeps in 32.
SIMD_TARGET_AVX2 inline bool Transform(__m256i q[4], __m256i pairs[4]) {
    __m256i out[8];
    Stage<2048, 128, 0, 0, 8>(GatherPairs(q), out); // out[k]: result k of rows 0..7
    __m256i outside = _mm256_setzero_si256();
    const __m256i bias = _mm256_set1_epi32(32768);
    for (int k = 0; k < 8; ++k) outside = _mm256_or_si256(outside, _mm256_add_epi32(out[k], bias));
    if (!_mm256_testz_si256(outside, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u))))
        return false;
    for (int c = 0; c < 4; ++c) q[c] = PackPair(out[c], out[c + 4]); // columns c and c + 4, by row
    Stage<256, 8192, 4, 3, 14>(GatherPairs(q), out); // out[k]: row k of columns 0..7
    const __m256i lowest = _mm256_set1_epi16(-256);
    const __m256i highest = _mm256_set1_epi16(255);
    for (int p = 0; p < 4; ++p)
        pairs[p] = _mm256_min_epi16(_mm256_max_epi16(PackPair(out[2 * p], out[2 * p + 1]), lowest),
                                    highest);
    return true;
}

// A block holding only coefficients 0 and 63 (see idct_simd::FirstAndLastTable), in pairs of
// rows; false when the last one is not -1, 0 or 1 or dc + 4 leaves the 16-bit sums' range.
SIMD_TARGET_AVX2 inline bool FirstAndLastTransform(int dc, int last, __m256i pairs[4]) {
    if (dc < -4096 || dc > 4095 || last < -1 || last > 1) return false;
    const __m256i base = _mm256_set1_epi16(static_cast<std::int16_t>(dc + 4));
    const __m256i lowest = _mm256_set1_epi16(-256);
    const __m256i highest = _mm256_set1_epi16(255);
    const std::int16_t* offsets = &idct_simd::kFirstAndLast.offset[last + 1][0][0];
    for (int p = 0; p < 4; ++p) {
        const __m256i offset =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + 16 * p));
        const __m256i value = _mm256_srai_epi16(_mm256_add_epi16(base, offset), 3);
        pairs[p] = _mm256_min_epi16(_mm256_max_epi16(value, lowest), highest);
    }
    return true;
}

} // namespace

// IdctAddBlockScalar with AVX2: the dense blocks' transform above, a block of only its first
// and last coefficients by the table, two rows per vector in and out.
[[gnu::always_inline]] SIMD_TARGET_AVX2 static inline void
IdctAddOne(std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction) {
    __m256i q[4];
    for (int r = 0; r < 4; ++r)
        q[r] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(block + 8 * (r + 4)),
                                   reinterpret_cast<const __m128i*>(block + 8 * r));
    // Every coefficient but the first (row 0, in q[0]'s low half) and the last (row 7, in q[3]'s
    // high half) zero: a DC block, or one whose mismatch control set the last coefficient.
    const __m256i notFirst =
        _mm256_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i notLast =
        _mm256_setr_epi16(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0);
    const __m256i inner = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(q[0], notFirst), q[1]),
                                          _mm256_or_si256(q[2], _mm256_and_si256(q[3], notLast)));
    __m256i pairs[4];
    const bool done =
        (_mm256_testz_si256(inner, inner) && FirstAndLastTransform(block[0], block[63], pairs)) ||
        Transform(q, pairs);
    if (!done) {
        FastIdctScalar(block);
        for (int p = 0; p < 4; ++p)
            pairs[p] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 16 * p));
    }
    // Results are -256..255, so the 16-bit sums cannot wrap.
    const __m256i offset = _mm256_set1_epi16(128);
    for (int p = 0; p < 4; ++p, dst += 2 * static_cast<std::ptrdiff_t>(stride)) {
        std::uint8_t* second = dst + stride;
        __m256i sum;
        if (addToPrediction) {
            const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst));
            const __m128i both = _mm_castpd_si128(
                _mm_loadh_pd(_mm_castsi128_pd(first), reinterpret_cast<const double*>(second)));
            sum = _mm256_add_epi16(pairs[p], _mm256_cvtepu8_epi16(both));
        } else {
            sum = _mm256_add_epi16(pairs[p], offset);
        }
        const __m256i packed = _mm256_packus_epi16(sum, sum);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(second), _mm256_extracti128_si256(packed, 1));
    }
    const __m256i zero = _mm256_setzero_si256();
    for (int p = 0; p < 4; ++p)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(block + 16 * p), zero);
}

SIMD_TARGET_AVX2 void IdctAddBlockAvx2(std::int16_t* block, std::uint8_t* dst, int stride,
                                       bool addToPrediction) {
    IdctAddOne(block, dst, stride, addToPrediction);
}

SIMD_TARGET_AVX2 void IdctAddBlocksAvx2(std::int16_t (*blocks)[64], unsigned coded,
                                        std::uint8_t* const dst[12], const int stride[12],
                                        bool addToPrediction) {
    for (; coded != 0; coded &= coded - 1) {
        const int comp = __builtin_ctz(coded);
        IdctAddOne(blocks[comp], dst[comp], stride[comp], addToPrediction);
    }
}

} // namespace mpeg

#else

namespace mpeg {

void IdctAddBlockAvx2(std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction) {
    IdctAddBlockScalar(block, dst, stride, addToPrediction);
}

void IdctAddBlocksAvx2(std::int16_t (*blocks)[64], unsigned coded, std::uint8_t* const dst[12],
                       const int stride[12], bool addToPrediction) {
    for (; coded != 0; coded &= coded - 1) {
        const int comp = __builtin_ctz(coded);
        IdctAddBlockScalar(blocks[comp], dst[comp], stride[comp], addToPrediction);
    }
}

} // namespace mpeg

#endif
