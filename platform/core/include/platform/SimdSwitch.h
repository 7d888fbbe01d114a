#pragma once
// One decoder's choice between its SIMD routines and the scalar ones beside them, which define
// every result. SSE2 is part of every x86-64 build; the later extensions are looked up once at run
// time, so the binaries keep running on any x86-64 while routines built with target attributes
// use what the processor has.
#include <atomic>

namespace platform {

class SimdSwitch {
public:
    // Whether the SSE2 routines run (built for SSE2 and not forced to scalar).
    bool UseSse2() const;
    // Whether the SSSE3 routines run (the processor has SSSE3 and not forced to scalar).
    bool UseSsse3() const;
    // Whether the AVX2 routines run (AVX2 and the operating system saving the YMM registers).
    bool UseAvx2() const;
    // Forces the scalar routines (tests, benchmarks) or lets the SIMD ones run again.
    void ForceScalar(bool scalar) { scalar_.store(scalar, std::memory_order_relaxed); }

private:
    std::atomic<bool> scalar_{false};
};

} // namespace platform
