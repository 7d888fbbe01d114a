/*
 * Sorts the target time into a code: 2 when it is outside StartTime to EndTime (both included) or
 * cannot be compared, else 1, 3 or 4 by the sign of SeekDiff.
 */
#include "readers/CompareDateTime.h"

#include <platform/FileTime.h>

int CompareDateTime(CVImageData& source) {
    using platform::compareSystemTimes;
    const auto afterStart = compareSystemTimes(source.TargetTime, source.StartTime);
    const auto beforeEnd = compareSystemTimes(source.TargetTime, source.EndTime);
    if (!afterStart || !beforeEnd || *afterStart < 0 || *beforeEnd > 0) return 2;
    const auto diff = platform::secondsBetween(source.TargetTime, source.CurrentTime);
    // SeekDiff keeps its earlier value on this return.
    if (!diff) return 0;
    source.SeekDiff = int32_t(*diff);
    if (source.SeekDiff == 0) return 1;
    return source.SeekDiff > 0 ? 3 : 4;
}
