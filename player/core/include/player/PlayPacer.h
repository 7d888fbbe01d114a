#pragma once
// When each frame of a playback is due on the wall clock. At nX (forward or backward) n
// recorded seconds last one wall-clock second; within a recorded second the frames are spread
// by their millisecond times, or else by the frames the recording held in a whole second seen
// before (until there was one, by the frame rate its headers state), so no frame is due
// before its own share of the second. A run starts at the frame
// that begins it: a new speed or direction, or Reset (a seek, a pause, a new file) starts one.
#include <cstdint>

namespace player {

class PlayPacer {
public:
    // A machine this far behind a frame's due time stops catching up: the run moves on.
    static constexpr int64_t kMaxLagMilliseconds = 250;

    // Starts a new run with the next frame; what was learned of the recording stays.
    void Reset() { running_ = false; }

    // The wall-clock millisecond at which the frame is due (now or earlier: show it at once).
    // recordedSecond and milliseconds: the frame's time; speed: frames per step, signed;
    // statedRate: the frames per second the recording states, 0 when unknown.
    int64_t DueAt(int64_t recordedSecond, int milliseconds, int32_t speed, uint32_t statedRate,
                  int64_t now);

    // Recorded seconds per wall-clock second at a speed: 1, 4, 8, 16, 32 or 64.
    static int RateOf(int32_t speed);

private:
    void enterSecond(int64_t recordedSecond, int32_t speed);
    double fractionOfSecond(int milliseconds, int32_t speed, uint32_t statedRate) const;

    bool running_ = false;
    int32_t speed_ = 0;
    int64_t wallStart_ = 0;       // wall-clock millisecond of the run's first frame
    double startOffset_ = 0;      // that frame's place in its second (0 to 1)
    int64_t elapsed_ = 0;         // recorded seconds from the run's first second to this one
    int64_t second_ = 0;          // the recorded second being shown
    int64_t previousSecond_ = 0;  // the one before it: late frames of it belong to this one
    bool secondWhole_ = false;    // the current second was entered at its start
    int framesInSecond_ = 0;      // steps shown of the current second
    int64_t framesPerSecond_ = 0; // recorded frames of the last whole second; 0 unknown
    bool millisecondTimes_ = false;
};

} // namespace player
