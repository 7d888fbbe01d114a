// The colour steps with SSE2 (R, G, B, 0 lines) and SSSE3 (B, G, R lines), one MCU per vector.
#include <immintrin.h>

#include "platform/SimdTarget.h"

#include "ColourKernels.h"

namespace {

// Supplies the 128-bit operations for the shared colour kernels and instantiates them twice, for
// four-byte and for three-byte pixels. With one lane, loads and stores ignore the step to a second
// MCU. Most operations need only SSE2; the two marked with the SSSE3 target may be reached only
// from the three-byte routine. The AVX2 routines also call these two for MCUs they leave over.
struct Sse2Ops {
    using V = __m128i;
    static constexpr int Lanes = 1;
    static V Load8(const unsigned char* p, ptrdiff_t) {
        // Reads exactly 8 bytes and clears the upper half of the vector.
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    }
    static void Store16(unsigned char* p, ptrdiff_t, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
    static void Store8(unsigned char* p, ptrdiff_t, V v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    }
    static V Zero() { return _mm_setzero_si128(); }
    static V Set16(int16_t c) { return _mm_set1_epi16(c); }
    static V Set32(int32_t c) { return _mm_set1_epi32(c); }
    static V Bytes(char b0, char b1, char b2, char b3, char b4, char b5, char b6, char b7, char b8,
                   char b9, char b10, char b11, char b12, char b13, char b14, char b15) {
        return _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
    }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V MulAdd16(V a, V b) { return _mm_madd_epi16(a, b); }
    static V ShiftRight32(V a, int n) { return _mm_srai_epi32(a, n); }
    static V Pack32(V a, V b) { return _mm_packs_epi32(a, b); }
    // Clamps signed 16-bit values to 0..255, so sums outside the byte range need no table.
    static V PackUs16(V a, V b) { return _mm_packus_epi16(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    // Only inlined into the SSSE3 routine below.
    SIMD_TARGET_SSSE3 static V MulRound16(V a, V b) { return _mm_mulhrs_epi16(a, b); }
    SIMD_TARGET_SSSE3 static V Shuffle8(V a, V mask) { return _mm_shuffle_epi8(a, mask); }
};

using Kernels = ColourKernels<Sse2Ops>;

} // namespace

// The count of finished MCUs is dropped, since one MCU per vector leaves no odd one over.
void RgbxRowsSse2(const ColourRowJob& job) { Kernels::Job<false, false>(job); }

// The target on the function lets the SSSE3 operations inline into it, so callers must have
// established SSSE3 first.
SIMD_TARGET_SSSE3 void BgrRowsSsse3(const ColourRowJob& job) { Kernels::Job<true, true>(job); }
