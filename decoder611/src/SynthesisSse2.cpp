// The synthesis kernels with SSE2: eight values a vector.
#include "SynthesisKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "SynthesisVectorKernels.h"

namespace zunder {
namespace {

struct Sse2Ops {
    using V = uint16_t __attribute__((vector_size(16)));
    static constexpr int32_t Lanes = 8;
    static V MulHi16(V a, V b) { return V(_mm_mulhi_epi16(__m128i(a), __m128i(b))); }
    // even[i], odd[i] pairs into 16 values.
    static void StoreInterleaved(V even, V odd, int16_t* out) {
        const __m128i e = __m128i(even), o = __m128i(odd);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(e, o));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi16(e, o));
    }
};

} // namespace

SynthesisKernels Sse2SynthesisKernels() {
    return SynthesisVectorKernels<Sse2Ops, ScalarSynthesisKernels>::Table();
}

} // namespace zunder
#else
namespace zunder {
SynthesisKernels Sse2SynthesisKernels() { return ScalarSynthesisKernels(); }
} // namespace zunder
#endif
