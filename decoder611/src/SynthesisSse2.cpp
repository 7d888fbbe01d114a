// The synthesis kernels with SSE2: eight values a vector.
#include "SynthesisKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "SynthesisVectorKernels.h"

namespace zunder {
namespace {

struct Sse2Ops {
    using V = __m128i;
    static constexpr int32_t Lanes = 8;
    static V Load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(int16_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static V Set16(int16_t c) { return _mm_set1_epi16(c); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V MulHi16(V a, V b) { return _mm_mulhi_epi16(a, b); }
    static V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V ShiftLeft16(V a, int n) { return _mm_slli_epi16(a, n); }
    // even[i], odd[i] pairs into 16 values.
    static void StoreInterleaved(V even, V odd, int16_t* out) {
        Store(out, _mm_unpacklo_epi16(even, odd));
        Store(out + 8, _mm_unpackhi_epi16(even, odd));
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
