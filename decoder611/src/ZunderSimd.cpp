/*
 * Holds one switch, built on the first call and shared afterwards.
 */
#include "ZunderSimd.h"

namespace zunder {

platform::SimdSwitch& Simd() {
    static platform::SimdSwitch simd;
    return simd;
}

} // namespace zunder
