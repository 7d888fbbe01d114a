#include "ZunderSimd.h"

#include <atomic>

namespace zunder {
namespace {
std::atomic<bool> g_scalar{false};
} // namespace

bool UseSse2() {
#if defined(__SSE2__)
    return !g_scalar.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

bool UseSsse3() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool supported = __builtin_cpu_supports("ssse3");
    return supported && !g_scalar.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void ForceScalar(bool scalar) { g_scalar.store(scalar, std::memory_order_relaxed); }

} // namespace zunder
