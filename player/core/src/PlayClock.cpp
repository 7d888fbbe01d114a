/*
 * Supplies playback with a millisecond clock and with sleeps that a stop request cuts short. It
 * uses the steady clock, so changing the system time does not disturb the pacing.
 */
#include "player/PlayClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace player {
namespace {
using Steady = std::chrono::steady_clock;

// Sleeps until the deadline or the stop request, whichever comes first.
void sleepUntil(Steady::time_point deadline, std::stop_token stop) {
    // The mutex is local because it protects no data; the wait merely requires a lock.
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock guard(lock);
    wake.wait_until(guard, stop, deadline, [] { return false; });
}
} // namespace

int64_t SystemPlayClock::NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch())
        .count();
}

void SystemPlayClock::SleepUntil(int64_t due, std::stop_token stop) {
    // The due time must be on the scale of NowMilliseconds; one already past returns at once.
    sleepUntil(Steady::time_point(std::chrono::milliseconds(due)), stop);
}

void SystemPlayClock::Sleep(int milliseconds, std::stop_token stop) {
    sleepUntil(Steady::now() + std::chrono::milliseconds(milliseconds), stop);
}

} // namespace player
