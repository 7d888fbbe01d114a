/*
 * Turns a frame's time stamp into ticks for pacing and two captions for display, or into nothing
 * when the stamp is implausible or cannot be converted.
 */
#include "player/FrameTimeText.h"

#include <platform/FileTime.h>
#include <platform/TimeText.h>
#include <readers/PlausibleTime.h>

#include "player/player_texts.h"

namespace player {

std::optional<FrameTime> MakeFrameTime(const platform::SYSTEMTIME& time) {
    platform::FILETIME converted;
    if (!IsPlausibleTime(time) || !platform::SystemTimeToFileTime(time, converted))
        return std::nullopt;
    // Ticks count 100 nanoseconds; PlayThread divides them by 10,000,000 to get seconds.
    return FrameTime{converted.ticks, platform::formatSystemTime(time, texts::kDateFormat),
                     platform::formatSystemTime(time, texts::kTimeFormat)};
}

} // namespace player
