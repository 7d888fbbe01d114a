// Both inverse transforms with AVX2, two blocks at a time: each 256-bit vector holds the same
// row of both blocks, one per 128-bit half, so IdctKernels runs unchanged on twice the data.
#include <immintrin.h>

#include "JpegInternal.h"

// Only the kernels and this file's own code inside: headers shared with other files come first.
#include "platform/SimdTarget.h"
SIMD_TARGET_BEGIN("avx2")

#include "IdctKernels.h"

namespace {

struct IdctAvx2Ops {
    using V = __m256i;
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    static V MulHi16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
    static V MulAdd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    static V ShiftLeft16(V a, int n) { return _mm256_slli_epi16(a, n); }
    static V ShiftRight16(V a, int n) { return _mm256_srai_epi16(a, n); }
    static V ShiftLeft32(V a, int n) { return _mm256_slli_epi32(a, n); }
    static V ShiftRight32(V a, int n) { return _mm256_srai_epi32(a, n); }
    static V Pack32(V a, V b) { return _mm256_packs_epi32(a, b); }
    static V Set16(int16_t c) { return _mm256_set1_epi16(c); }
    static V Set32(int32_t c) { return _mm256_set1_epi32(c); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
};

using Kernels = IdctKernels<IdctAvx2Ops>;

// Row u of block a in the low half, of block b in the high half.
__m256i LoadPair(const int16_t* a, const int16_t* b, int u) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8 * u))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8 * u)), 1);
}

// Clamps the rows to samples and writes each block's 64 as one piece.
void StorePair(const Kernels::Rows& y, unsigned char* outA, unsigned char* outB) {
    for (int u = 0; u < 8; u += 2) {
        const __m256i packed = _mm256_packus_epi16(y.v[u], y.v[u + 1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outA + 8 * u), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outB + 8 * u),
                         _mm256_extracti128_si256(packed, 1));
    }
}

} // namespace

void IdctMmxAvx2Pair(const int16_t* coefA, const int16_t* quantA, const int16_t* coefB,
                     const int16_t* quantB, unsigned char* outA, unsigned char* outB) {
    Kernels::Rows x;
    for (int u = 0; u < 8; ++u)
        x.v[u] = _mm256_mullo_epi16(LoadPair(coefA, coefB, u), LoadPair(quantA, quantB, u));
    StorePair(Kernels::Mmx(x), outA, outB);
}

void IdctIntAvx2Pair(const int16_t* blockA, const int16_t* blockB, unsigned char* outA,
                     unsigned char* outB) {
    Kernels::Rows x;
    for (int u = 0; u < 8; ++u) x.v[u] = LoadPair(blockA, blockB, u);
    StorePair(Kernels::Int(x), outA, outB);
}

SIMD_TARGET_END
