#pragma once
// The play thread's clock: the wall-clock second that paces 1X playback, and its sleeps.
// Every wait ends early when the thread is told to stop.
#include <cstdint>
#include <stop_token>

namespace player {

class PlayClock {
public:
    virtual ~PlayClock() = default;
    // The local wall clock in whole seconds.
    virtual int64_t CurrentSecond() = 0;
    // Returns once CurrentSecond() differs from second, or when stop is requested.
    virtual void WaitForSecondAfter(int64_t second, std::stop_token stop) = 0;
    virtual void Sleep(int milliseconds, std::stop_token stop) = 0;
};

// The real clock: sleeps on the stop request, never spins.
class SystemPlayClock final : public PlayClock {
public:
    int64_t CurrentSecond() override;
    void WaitForSecondAfter(int64_t second, std::stop_token stop) override;
    void Sleep(int milliseconds, std::stop_token stop) override;
};

} // namespace player
