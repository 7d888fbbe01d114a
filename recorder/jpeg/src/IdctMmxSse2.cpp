// IdctMmx with SSE2: eight columns or rows per operation, the same wrapping 16-bit steps as
// the scalar code (mullo/mulhi/add/sub of epi16), so the samples are identical.
#include <emmintrin.h>

#include "JpegInternal.h"
#include "Transpose8x16.h"

namespace {

inline __m128i Mul(__m128i a, int16_t c) { return _mm_mulhi_epi16(_mm_slli_epi16(a, 2), _mm_set1_epi16(c)); }

inline Vec8 Butterfly(const Vec8& x) {
    const __m128i t10 = _mm_add_epi16(x.v[0], x.v[4]);
    const __m128i t11 = _mm_sub_epi16(x.v[0], x.v[4]);
    const __m128i t13 = _mm_add_epi16(x.v[2], x.v[6]);
    const __m128i t12 = _mm_sub_epi16(Mul(_mm_sub_epi16(x.v[2], x.v[6]), 23170), t13);
    const __m128i e0 = _mm_add_epi16(t10, t13);
    const __m128i e3 = _mm_sub_epi16(t10, t13);
    const __m128i e1 = _mm_add_epi16(t11, t12);
    const __m128i e2 = _mm_sub_epi16(t11, t12);
    const __m128i z13 = _mm_add_epi16(x.v[5], x.v[3]);
    const __m128i z10 = _mm_sub_epi16(x.v[5], x.v[3]);
    const __m128i z11 = _mm_add_epi16(x.v[1], x.v[7]);
    const __m128i z12 = _mm_sub_epi16(x.v[1], x.v[7]);
    const __m128i o7 = _mm_add_epi16(z11, z13);
    const __m128i w = Mul(_mm_sub_epi16(z11, z13), 23170);
    const __m128i a = _mm_add_epi16(Mul(z10, -12540), Mul(z12, 30273));
    const __m128i b = _mm_add_epi16(Mul(z10, -30353), Mul(z12, -12540));
    const __m128i o6 = _mm_sub_epi16(a, o7);
    const __m128i o5 = _mm_sub_epi16(w, o6);
    const __m128i o4 = _mm_add_epi16(b, o5);
    Vec8 y;
    y.v[0] = _mm_add_epi16(e0, o7);
    y.v[7] = _mm_sub_epi16(e0, o7);
    y.v[1] = _mm_add_epi16(e1, o6);
    y.v[6] = _mm_sub_epi16(e1, o6);
    y.v[2] = _mm_add_epi16(e2, o5);
    y.v[5] = _mm_sub_epi16(e2, o5);
    y.v[4] = _mm_add_epi16(e3, o4);
    y.v[3] = _mm_sub_epi16(e3, o4);
    return y;
}

} // namespace

void IdctMmxSse2(const int16_t* coef, const int16_t* quant, unsigned char* const rows[8], int column) {
    Vec8 x;
    for (int u = 0; u < 8; ++u) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 8 * u));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * u));
        x.v[u] = _mm_mullo_epi16(c, q);
    }
    // Stage 1 on all columns at once leaves the intermediate rows; stage 2 works on its columns.
    const Vec8 y = Transpose(Butterfly(Transpose(Butterfly(x))));
    const __m128i shift = _mm_set1_epi16(128);
    for (int u = 0; u < 8; u += 2) {
        const __m128i r0 = _mm_add_epi16(_mm_srai_epi16(y.v[u], 5), shift);
        const __m128i r1 = _mm_add_epi16(_mm_srai_epi16(y.v[u + 1], 5), shift);
        const __m128i packed = _mm_packus_epi16(r0, r1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[u] + column), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[u + 1] + column), _mm_srli_si128(packed, 8));
    }
}
