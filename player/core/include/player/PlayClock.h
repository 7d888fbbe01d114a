#pragma once
// The play thread's clock: a steady millisecond count that paces playback, and its sleeps.
// Every wait ends early when the thread is told to stop.
#include <cstdint>
#include <stop_token>

namespace player {

class PlayClock {
public:
    virtual ~PlayClock() = default;
    // Milliseconds on a steady clock (the origin is arbitrary).
    virtual int64_t NowMilliseconds() = 0;
    // Returns once NowMilliseconds() reached due, or when stop is requested.
    virtual void SleepUntil(int64_t due, std::stop_token stop) = 0;
    virtual void Sleep(int milliseconds, std::stop_token stop) = 0;
};

// The real clock: sleeps on the stop request, never spins.
class SystemPlayClock final : public PlayClock {
public:
    int64_t NowMilliseconds() override;
    void SleepUntil(int64_t due, std::stop_token stop) override;
    void Sleep(int milliseconds, std::stop_token stop) override;
};

} // namespace player
