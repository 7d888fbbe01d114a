#include "platform/SimdSwitch.h"

namespace platform {
namespace {

bool processorHasSsse3() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool supported = __builtin_cpu_supports("ssse3");
    return supported;
#else
    return false;
#endif
}

} // namespace

bool SimdSwitch::UseSse2() const {
#if defined(__SSE2__)
    return !scalar_.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

bool SimdSwitch::UseSsse3() const { return processorHasSsse3() && !scalar_.load(std::memory_order_relaxed); }

} // namespace platform
