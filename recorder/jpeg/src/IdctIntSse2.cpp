// IdctInt with SSE2: one block, eight rows or columns per operation.
#include "IdctKernels.h"
#include "IdctSse2Ops.h"
#include "JpegInternal.h"

void IdctIntSse2(const int16_t* block, unsigned char* out) {
    using Kernels = IdctKernels<IdctSse2Ops>;
    Kernels::Rows x;
    for (int u = 0; u < 8; ++u)
        x.v[u] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * u));
    const Kernels::Rows y = Kernels::Int(x);
    for (int u = 0; u < 8; u += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * u),
                         _mm_packus_epi16(y.v[u], y.v[u + 1]));
}
