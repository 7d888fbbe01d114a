#pragma once
#include "readers/CVImageData.h"

// CompareDateTime of the frame sources: 2 when TargetTime lies before StartTime or after
// EndTime; else SeekDiff := TargetTime - CurrentTime in whole seconds (truncated) and 1 when it
// is 0, 3 when positive, 4 when negative. 0 when CurrentTime is no real date (a plausible time
// may still be, say, 30 February), so the caller reads on. A TargetTime, StartTime or EndTime
// that is no real date gives 2.
int CompareDateTime(CVImageData& source);
