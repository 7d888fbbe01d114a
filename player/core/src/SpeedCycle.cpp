#include "player/SpeedCycle.h"

#include <array>

#include "player/PlayPacer.h"

namespace player {
namespace {
constexpr std::array<int32_t, 6> kSpeeds{1, 5, 9, 17, 33, 65};

int32_t nextInCycle(int32_t magnitude) {
    for (size_t i = 0; i + 1 < kSpeeds.size(); ++i)
        if (kSpeeds[i] == magnitude) return kSpeeds[i + 1];
    return 1;
}
} // namespace

int32_t NextForwardSpeed(int32_t speed) { return speed > 0 ? nextInCycle(speed) : 1; }

int32_t NextBackwardSpeed(int32_t speed) { return speed < 0 ? -nextInCycle(-speed) : -1; }

std::string SpeedCaption(int32_t speed) {
    if (speed == 1 || speed == -1) return "1X";
    // The steps skip |speed| frames; the caption states the rate, |speed| - 1, both ways.
    return std::to_string(PlayPacer::RateOf(speed)) + "X";
}

} // namespace player
