// AVX2 predictions of 16-sample rows with half-sample steps both across and down, two rows per
// 256-bit vector, byte for byte those of MpegPixels.cpp. The other kinds are bound by loads and
// stores, where joining two rows in one vector costs more than it saves (measured), and 8-sample
// rows fill no wider vector: they stay with the SSE2 loops.
#include "MpegPixels.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include <platform/SimdTarget.h>

namespace mpeg {
namespace {

// Rows first and second (16 samples each) in one vector, and back: the same bytes as two
// 16-byte loads and stores.
SIMD_TARGET_AVX2 inline __m256i LoadPair(const std::uint8_t* first, const std::uint8_t* second) {
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(second),
                               reinterpret_cast<const __m128i*>(first));
}

SIMD_TARGET_AVX2 inline void StorePair(std::uint8_t* first, std::uint8_t* second, __m256i v) {
    _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(second), reinterpret_cast<__m128i*>(first), v);
}

// (a + b + c + d + 2) >> 2 in bytes: the mean of the two rounded pair means, less one where
// both pair means rounded up past the exact value (a pair sum was odd and the two means differ
// in parity).
SIMD_TARGET_AVX2 inline __m256i Mean4(__m256i a, __m256i b, __m256i c, __m256i d) {
    const __m256i ab = _mm256_avg_epu8(a, b);
    const __m256i cd = _mm256_avg_epu8(c, d);
    const __m256i odd = _mm256_or_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d));
    const __m256i correction =
        _mm256_and_si256(_mm256_and_si256(odd, _mm256_xor_si256(ab, cd)), _mm256_set1_epi8(1));
    return _mm256_sub_epi8(_mm256_avg_epu8(ab, cd), correction);
}

template <bool AVG>
SIMD_TARGET_AVX2 void PredictRows16(const std::uint8_t* s, int ss, std::uint8_t* d, int ds, int h) {
    for (int j = 0; j + 1 < h; j += 2, s += 2 * ss, d += 2 * ds) {
        __m256i v = Mean4(LoadPair(s, s + ss), LoadPair(s + 1, s + ss + 1),
                          LoadPair(s + ss, s + 2 * ss), LoadPair(s + ss + 1, s + 2 * ss + 1));
        if constexpr (AVG) v = _mm256_avg_epu8(LoadPair(d, d + ds), v);
        StorePair(d, d + ds, v);
    }
    // Predictions are 16 or 8 rows high; an odd last row would go through the scalar-defined
    // SSE2 loop.
    if (h % 2 != 0) PredictRowsSse2().For(PredictionKind{true, true, AVG}, 16)(s, ss, d, ds, 1);
}

} // namespace

const PredictRowsTable& PredictRowsAvx2() {
    static const PredictRowsTable kTable = [] {
        PredictRowsTable table = PredictRowsSse2();
        table.routine[1][6] = PredictRows16<false>;
        table.routine[1][7] = PredictRows16<true>;
        return table;
    }();
    return kTable;
}

} // namespace mpeg

#else

namespace mpeg {

const PredictRowsTable& PredictRowsAvx2() { return PredictRowsScalar(); }

} // namespace mpeg

#endif
