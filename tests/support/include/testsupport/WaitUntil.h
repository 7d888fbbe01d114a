#pragma once
// The one way tests wait for another thread: a condition polled until it holds or a generous
// deadline passes, so a loaded machine only makes a test slower, never makes it fail.
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline constexpr std::chrono::seconds kGenerousWait{60};

inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = kGenerousWait) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
