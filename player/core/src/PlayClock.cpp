#include "player/PlayClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace player {
namespace {
using Clock = std::chrono::system_clock;

// Sleeps until the deadline or the stop request, whichever comes first.
template <class TimePoint>
void sleepUntil(TimePoint deadline, std::stop_token stop) {
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock guard(lock);
    wake.wait_until(guard, stop, deadline, [] { return false; });
}
} // namespace

int64_t SystemPlayClock::CurrentSecond() {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
}

void SystemPlayClock::WaitForSecondAfter(int64_t second, std::stop_token stop) {
    while (!stop.stop_requested() && CurrentSecond() == second)
        sleepUntil(Clock::time_point(std::chrono::seconds(second + 1)), stop);
}

void SystemPlayClock::Sleep(int milliseconds, std::stop_token stop) {
    sleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds), stop);
}

} // namespace player
