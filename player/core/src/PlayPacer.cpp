#include "player/PlayPacer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace player {
namespace {
// The share of a second a frame may take at most: the next second always starts later.
constexpr double kLastShare = 0.999;
} // namespace

int PlayPacer::RateOf(int32_t speed) {
    const int64_t magnitude = std::llabs(int64_t(speed));
    return magnitude <= 1 ? 1 : int(magnitude - 1);
}

int64_t PlayPacer::DueAt(int64_t recordedSecond, int milliseconds, int32_t speed,
                         uint32_t statedRate, int64_t now) {
    if (milliseconds != 0) millisecondTimes_ = true;
    const bool starting = !running_ || speed != speed_;
    if (starting) {
        running_ = true;
        speed_ = speed;
        elapsed_ = 0;
        second_ = previousSecond_ = recordedSecond;
        secondWhole_ = false;
        framesInSecond_ = 0;
    } else {
        enterSecond(recordedSecond, speed);
    }
    const double share = fractionOfSecond(milliseconds, speed, statedRate);
    ++framesInSecond_;
    if (starting) {
        wallStart_ = now;
        startOffset_ = share;
        return now;
    }
    const double recorded = double(elapsed_) + share - startOffset_;
    int64_t due = wallStart_ + std::llround(recorded * 1000.0 / RateOf(speed));
    if (due < now - kMaxLagMilliseconds) {
        // Too slow for this rate: play as fast as it can, without rushing to catch up later.
        wallStart_ += now - due;
        due = now;
    }
    return due;
}

void PlayPacer::enterSecond(int64_t recordedSecond, int32_t speed) {
    if (recordedSecond == second_ || recordedSecond == previousSecond_) return;
    const int64_t magnitude = std::llabs(int64_t(speed));
    const int64_t forward = (recordedSecond - second_) * (speed < 0 ? -1 : 1);
    // A step covers at most |speed| recorded seconds (one frame a second or more); a longer
    // jump is a gap in the recording, or its clock going back, and takes one second.
    const bool adjacent = forward == 1;
    if (secondWhole_ && adjacent) framesPerSecond_ = int64_t(framesInSecond_) * magnitude;
    elapsed_ += forward >= 1 && forward <= magnitude ? forward : 1;
    secondWhole_ = adjacent;
    previousSecond_ = second_;
    second_ = recordedSecond;
    framesInSecond_ = 0;
}

double PlayPacer::fractionOfSecond(int milliseconds, int32_t speed, uint32_t statedRate) const {
    if (millisecondTimes_) {
        const int within = std::clamp(milliseconds, 0, 999);
        return (speed < 0 ? 999 - within : within) / 1000.0;
    }
    // What the time stamps showed beats what the headers say (several channels share them).
    const int64_t perSecond = framesPerSecond_ > 0 ? framesPerSecond_ : int64_t(statedRate);
    if (perSecond <= 0) return 0;
    const double share = double(framesInSecond_) * std::llabs(int64_t(speed)) / double(perSecond);
    return std::min(share, kLastShare);
}

} // namespace player
