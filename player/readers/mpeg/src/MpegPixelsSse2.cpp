// SSE2 pixel loops of reconstruction, byte for byte those of MpegPixels.cpp: pavgb is exactly
// (a + b + 1) >> 1, the four-sample mean is formed in 16 bits, packus is the 0..255 saturation.
#include "MpegPixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace mpeg {
namespace {

// Eight or sixteen samples: loads and stores that touch exactly the bytes of the scalar loop.
template <int W>
__m128i Load(const std::uint8_t* p) {
    if constexpr (W == 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    else
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

template <int W>
void Store(std::uint8_t* p, __m128i v) {
    if constexpr (W == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

// (a + b + c + d + 2) >> 2 of the samples under a 2x2 window.
__m128i Mean4(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    const __m128i lo =
        _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                      _mm_add_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)));
    const __m128i hi =
        _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                      _mm_add_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)));
    return _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(lo, two), 2),
                            _mm_srli_epi16(_mm_add_epi16(hi, two), 2));
}

template <int W, bool XH, bool YH, bool AVG>
void PredictRows(const std::uint8_t* s, int sstride, std::uint8_t* d, int dstride, int h) {
    // Unrolled: a row is two to six instructions, the loop's own three would be half the work.
#pragma GCC unroll 4
    for (int j = 0; j < h; ++j, s += sstride, d += dstride) {
        __m128i v;
        if constexpr (!XH && !YH)
            v = Load<W>(s);
        else if constexpr (XH && !YH)
            v = _mm_avg_epu8(Load<W>(s), Load<W>(s + 1));
        else if constexpr (!XH && YH)
            v = _mm_avg_epu8(Load<W>(s), Load<W>(s + sstride));
        else
            v = Mean4(Load<W>(s), Load<W>(s + 1), Load<W>(s + sstride), Load<W>(s + sstride + 1));
        if constexpr (AVG) v = _mm_avg_epu8(Load<W>(d), v);
        Store<W>(d, v);
    }
}

} // namespace

const PredictRowsTable& PredictRowsSse2() {
    static constexpr PredictRowsTable kTable =
        MakePredictRowsTable([]<int W, bool XH, bool YH, bool AVG>() -> PredictRowsRoutine {
            return PredictRows<W, XH, YH, AVG>;
        });
    return kTable;
}

} // namespace mpeg

#else

namespace mpeg {

const PredictRowsTable& PredictRowsSse2() { return PredictRowsScalar(); }

} // namespace mpeg

#endif
