/*
 * Checks that the SIMD switch reports what the processor supports, answers no for each extension
 * while scalar code is forced, and recovers afterwards.
 */
#include "platform/SimdSwitch.h"

#include <gtest/gtest.h>

namespace {

TEST(SimdSwitch, FollowsTheProcessorAndForcingScalarTurnsEveryExtensionOff) {
    platform::SimdSwitch simd;
#if defined(__x86_64__)
    // SSE2 belongs to the x86-64 baseline, so no processor query is needed.
    EXPECT_TRUE(simd.UseSse2());
    EXPECT_EQ(simd.UseSsse3(), bool(__builtin_cpu_supports("ssse3")));
    EXPECT_EQ(simd.UseAvx2(), bool(__builtin_cpu_supports("avx2")));
#endif
    simd.ForceScalar(true);
    EXPECT_FALSE(simd.UseSse2());
    EXPECT_FALSE(simd.UseSsse3());
    EXPECT_FALSE(simd.UseAvx2());
    simd.ForceScalar(false);
#if defined(__x86_64__)
    EXPECT_TRUE(simd.UseSse2());
#endif
}

} // namespace
