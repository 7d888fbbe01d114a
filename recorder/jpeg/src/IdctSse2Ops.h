/*
 * Wraps one SSE2 intrinsic per static function and keeps no state, so a kernel that takes the
 * struct as a template argument can inline down to plain vector code.
 */
#pragma once
// The SSE2 operations IdctKernels is written in: one block row per vector.
#include <emmintrin.h>

#include <cstdint>

struct IdctSse2Ops {
    using V = __m128i;
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    // Keeps the high half of each signed 32-bit product: 16384 x 8 = 131072 gives 2.
    static V MulHi16(V a, V b) { return _mm_mulhi_epi16(a, b); }
    static V MulAdd16(V a, V b) { return _mm_madd_epi16(a, b); }
    static V ShiftLeft16(V a, int n) { return _mm_slli_epi16(a, n); }
    static V ShiftRight16(V a, int n) { return _mm_srai_epi16(a, n); }
    static V ShiftLeft32(V a, int n) { return _mm_slli_epi32(a, n); }
    static V ShiftRight32(V a, int n) { return _mm_srai_epi32(a, n); }
    // Saturates instead of wrapping, so 40000 becomes 32767; a supplies the low four results and b
    // the high four.
    static V Pack32(V a, V b) { return _mm_packs_epi32(a, b); }
    static V Set16(int16_t c) { return _mm_set1_epi16(c); }
    static V Set32(int32_t c) { return _mm_set1_epi32(c); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
};
