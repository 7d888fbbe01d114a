/*
 * Hands out one shared SIMD switch, constructed on the first call.
 */
#include "mpeg/MpegSimd.h"

namespace mpeg {

platform::SimdSwitch& Simd() {
    static platform::SimdSwitch simd;
    return simd;
}

} // namespace mpeg
