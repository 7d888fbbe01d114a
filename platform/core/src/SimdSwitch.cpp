/*
 * Answers which SIMD paths a caller may take: those the build or the processor offers, unless
 * scalar_ turns them off.
 */
#include "platform/SimdSwitch.h"

namespace platform {
namespace {

struct ProcessorFeatures {
    bool ssse3 = false;
    bool avx2 = false;
};

ProcessorFeatures lookUpFeatures() {
    ProcessorFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    f.ssse3 = __builtin_cpu_supports("ssse3");
    f.avx2 = __builtin_cpu_supports("avx2");
#endif
    return f;
}

const ProcessorFeatures& processor() {
    // Looked up once, on the first call; threads racing to it wait for that one lookup.
    static const ProcessorFeatures features = lookUpFeatures();
    return features;
}

} // namespace

bool SimdSwitch::UseSse2() const {
#if defined(__SSE2__)
    // SSE2 is settled at compile time. Relaxed order is enough, as the flag publishes no other
    // data.
    return !scalar_.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

bool SimdSwitch::UseSsse3() const {
    return processor().ssse3 && !scalar_.load(std::memory_order_relaxed);
}
bool SimdSwitch::UseAvx2() const {
    return processor().avx2 && !scalar_.load(std::memory_order_relaxed);
}

} // namespace platform
