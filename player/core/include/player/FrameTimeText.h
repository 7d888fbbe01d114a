#pragma once
// The date and time captions of a frame.
#include <cstdint>
#include <optional>
#include <string>

#include <platform/SystemTime.h>

namespace player {

struct FrameTime {
    uint64_t Ticks = 0; // the FILETIME of the frame
    std::string Date;
    std::string Time;
};

// Nothing when the time is not plausible or does not convert to a FILETIME: such a frame keeps
// the previous captions and never paces playback.
std::optional<FrameTime> MakeFrameTime(const platform::SYSTEMTIME& time);

} // namespace player
