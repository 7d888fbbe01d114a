#pragma once
// The decoder's one switch between its SIMD routines and the scalar ones beside them. The scalar
// routines define every result; the SSE2, SSSE3 and AVX2 ones give the same bytes, faster.
namespace mpeg {

// Whether the SSE2 routines run (built for SSE2 and not forced to scalar).
bool UseSse2();
// Whether the SSSE3 routines run (the processor has SSSE3, checked once, and not forced to scalar).
bool UseSsse3();
// Whether the AVX2 routines run (looked up once, and not forced to scalar).
bool UseAvx2();
// Forces the scalar routines (tests, benchmarks) or lets SSE2 run again.
void ForceScalar(bool scalar);

} // namespace mpeg
