#pragma once
// Generated ".dvr" recordings: test pictures of the chosen channels in turn, with header times
// and Default VBI blocks that advance with the frame rate.
#include "HeaderWriter.h"
#include "PictureEncoder.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace zunder::enc {

struct RecordingSpec {
    int32_t frames = 30;
    std::vector<int32_t> channels{0}; // 0-15, used in turn
    bool pal = false;
    FrameTime start{2024, 1, 2, 3, 4, 5};
    uint16_t rateCode = 1; // index into the frame-rate table: 30 fps
    EncodeSettings encode;
    // 0: every frame is encoded anew with the disc at the frame's index. N > 0: each channel
    // cycles through N pictures whose disc sweeps the width once, each encoded once, so long
    // recordings are made in seconds.
    int32_t motionPeriod = 0;
};

// start plus seconds (proleptic calendar, no time zone).
FrameTime addSeconds(const FrameTime& start, int64_t seconds);

// Writes the recording; returns false when the stream fails.
bool writeTestRecording(std::ostream& out, const RecordingSpec& spec);

} // namespace zunder::enc
