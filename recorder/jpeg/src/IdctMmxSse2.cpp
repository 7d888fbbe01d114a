// IdctMmx with SSE2: one block, eight columns or rows per operation.
#include "IdctKernels.h"
#include "IdctSse2Ops.h"
#include "JpegInternal.h"

// Dequantises one block, runs both passes of the shared kernel over eight 16-bit lanes at a time,
// and writes eight samples to each row pointer from `column` on.
void IdctMmxSse2(const int16_t* coef, const int16_t* quant, unsigned char* const rows[8],
                 int column) {
    using Kernels = IdctKernels<IdctSse2Ops>;
    Kernels::Rows x;
    for (int u = 0; u < 8; ++u) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coef + 8 * u));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(quant + 8 * u));
        // Keeps the low 16 bits of each product, as the scalar Wrap does: 300 * 200 = 60000
        // becomes -5536.
        x.v[u] = _mm_mullo_epi16(c, q);
    }
    const Kernels::Rows y = Kernels::Mmx(x);
    for (int u = 0; u < 8; u += 2) {
        const __m128i packed = _mm_packus_epi16(y.v[u], y.v[u + 1]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[u] + column), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[u + 1] + column),
                         _mm_srli_si128(packed, 8));
    }
}
