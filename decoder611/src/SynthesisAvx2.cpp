// The synthesis kernels with AVX2: sixteen values a vector.
#include "SynthesisKernels.h"

#if defined(__SSE2__)
#include <immintrin.h>

#include "SynthesisFilter.h"

// Every function from here to the end of the file is built for AVX2, the kernels' template
// included; the headers shared with other files come first.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "SynthesisVectorKernels.h"

namespace zunder {
namespace {

struct Avx2Ops {
    using V = __m256i;
    static constexpr int32_t Lanes = 16;
    static V Load(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(int16_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V Set16(int16_t c) { return _mm256_set1_epi16(c); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V MulHi16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
    static V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V ShiftLeft16(V a, int n) { return _mm256_slli_epi16(a, n); }
    // The unpacks interleave within each 128-bit lane: pairs 0-3 and 8-11, then 4-7 and 12-15.
    static void StoreInterleaved(V even, V odd, int16_t* out) {
        const V first = _mm256_unpacklo_epi16(even, odd);
        const V second = _mm256_unpackhi_epi16(even, odd);
        Store(out, _mm256_permute2x128_si256(first, second, 0x20));
        Store(out + 16, _mm256_permute2x128_si256(first, second, 0x31));
    }
};

} // namespace

SynthesisKernels Avx2SynthesisKernels() {
    return SynthesisVectorKernels<Avx2Ops, Sse2SynthesisKernels>::Table();
}

} // namespace zunder

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#else
namespace zunder {
SynthesisKernels Avx2SynthesisKernels() { return ScalarSynthesisKernels(); }
} // namespace zunder
#endif
