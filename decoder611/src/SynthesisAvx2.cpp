// The synthesis kernels with AVX2: sixteen values a vector.
#include "SynthesisKernels.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include <platform/SimdTarget.h>

#include "SynthesisFilter.h"

// Every function from here to the end of the file is built for AVX2, the kernels' template
// included; the headers shared with other files come first.
SIMD_TARGET_BEGIN("avx2")

#include "SynthesisVectorKernels.h"

namespace zunder {
namespace {

struct Avx2Ops {
    using V = uint16_t __attribute__((vector_size(32)));
    static constexpr int32_t Lanes = 16;
    static V MulHi16(V a, V b) { return V(_mm256_mulhi_epi16(__m256i(a), __m256i(b))); }
    // The unpacks interleave within each 128-bit lane: pairs 0-3 and 8-11, then 4-7 and 12-15.
    static void StoreInterleaved(V even, V odd, int16_t* out) {
        const __m256i first = _mm256_unpacklo_epi16(__m256i(even), __m256i(odd));
        const __m256i second = _mm256_unpackhi_epi16(__m256i(even), __m256i(odd));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16),
                            _mm256_permute2x128_si256(first, second, 0x31));
    }
};

} // namespace

SynthesisKernels Avx2SynthesisKernels() {
    return SynthesisVectorKernels<Avx2Ops, Sse2SynthesisKernels>::Table();
}

} // namespace zunder

SIMD_TARGET_END
#else
namespace zunder {
SynthesisKernels Avx2SynthesisKernels() { return ScalarSynthesisKernels(); }
} // namespace zunder
#endif
