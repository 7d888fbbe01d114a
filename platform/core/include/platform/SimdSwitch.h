#pragma once
// One decoder's choice between its SIMD routines and the scalar ones beside them, which define
// every result. SSE2 is part of every x86-64 build; SSSE3 is looked up once at run time.
#include <atomic>

namespace platform {

class SimdSwitch {
public:
    // Whether the SSE2 routines run (built for SSE2 and not forced to scalar).
    bool UseSse2() const;
    // Whether the SSSE3 routines run (the processor has SSSE3 and not forced to scalar).
    bool UseSsse3() const;
    // Forces the scalar routines (tests, benchmarks) or lets the SIMD ones run again.
    void ForceScalar(bool scalar) { scalar_.store(scalar, std::memory_order_relaxed); }

private:
    std::atomic<bool> scalar_{false};
};

} // namespace platform
