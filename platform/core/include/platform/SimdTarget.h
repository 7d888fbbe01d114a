#pragma once
// Code built for an x86 extension beyond the baseline (SSE2) that every binary is built for, the
// one way to switch SSSE3 or AVX2 on (GCC and clang): the binaries keep running on any x86-64,
// and a SimdSwitch decides at run time whether such code runs.
//
// SIMD_TARGET_SSSE3 or SIMD_TARGET_AVX2 before a function builds that function for it.
//
// SIMD_TARGET_BEGIN("avx2") ... SIMD_TARGET_END builds every function between them for it. Kernels
// written once over a vector kind need this: a template takes its target where it is defined, so
// its header goes inside the region. Open the region after the headers shared with other files,
// whose inline functions must stay baseline.

#define SIMD_TARGET_SSSE3 __attribute__((target("ssse3")))
#define SIMD_TARGET_AVX2 __attribute__((target("avx2")))

#define SIMD_TARGET_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define SIMD_TARGET_BEGIN(extension)                                                               \
    SIMD_TARGET_PRAGMA(                                                                            \
        clang attribute push(__attribute__((target(extension))), apply_to = function))
#define SIMD_TARGET_END SIMD_TARGET_PRAGMA(clang attribute pop)
#else
#define SIMD_TARGET_BEGIN(extension)                                                               \
    SIMD_TARGET_PRAGMA(GCC push_options) SIMD_TARGET_PRAGMA(GCC target(extension))
#define SIMD_TARGET_END SIMD_TARGET_PRAGMA(GCC pop_options)
#endif
