#pragma once
// The decoder's one switch between its SIMD routines and the scalar ones beside them. The scalar
// routines define every result; the SIMD ones give the same bytes, faster. SSE2 is part of every
// x86-64 build; SSSE3 and AVX2 routines are chosen at run time.
#include <platform/SimdSwitch.h>

namespace zunder {

// The decoder's own switch, so forcing it to scalar leaves the other decoders alone.
platform::SimdSwitch& Simd();

} // namespace zunder
