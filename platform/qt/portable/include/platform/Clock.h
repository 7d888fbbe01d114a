#pragma once
// Millisecond clock of an event loop: the stand-in for GetTickCount. The Qt loop reads the
// steady clock; the fake loop reads a clock that tests move by hand.
#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::uint64_t nowMs() const = 0;
};

class SteadyClock final : public Clock {
public:
    std::uint64_t nowMs() const override;
};

class FakeClock final : public Clock {
public:
    std::uint64_t nowMs() const override { return now_.load(); }
    void advance(std::uint64_t ms) { now_.fetch_add(ms); }
    void set(std::uint64_t ms) { now_.store(ms); }

private:
    std::atomic<std::uint64_t> now_{0};
};

} // namespace platform
