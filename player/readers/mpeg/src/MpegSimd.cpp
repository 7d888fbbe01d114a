#include "mpeg/MpegSimd.h"

#include <platform/SimdSwitch.h>

namespace mpeg {
namespace {
platform::SimdSwitch g_simd;
} // namespace

bool UseSse2() { return g_simd.UseSse2(); }
bool UseSsse3() { return g_simd.UseSsse3(); }
bool UseAvx2() { return g_simd.UseAvx2(); }
void ForceScalar(bool scalar) { g_simd.ForceScalar(scalar); }

} // namespace mpeg
