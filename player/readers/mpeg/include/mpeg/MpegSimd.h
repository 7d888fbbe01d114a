#pragma once
// The decoder's one switch between its SIMD routines and the scalar ones beside them. The scalar
// routines define every result; the SSE2, SSSE3 and AVX2 ones give the same bytes, faster.
#include <platform/SimdSwitch.h>

namespace mpeg {

// The decoder's own switch, so forcing it to scalar leaves the other decoders alone.
platform::SimdSwitch& Simd();

} // namespace mpeg
