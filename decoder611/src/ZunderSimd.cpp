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

void ForceScalar(bool scalar) { g_scalar.store(scalar, std::memory_order_relaxed); }

} // namespace zunder
