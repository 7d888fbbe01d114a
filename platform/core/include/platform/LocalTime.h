#pragma once
// Clock readings and the local-time conversion (localtime_r, so the TZ rules of the machine).
#include "platform/SystemTime.h"

#include <cstdint>

namespace platform {

// The current local time, milliseconds included (Windows GetLocalTime).
SYSTEMTIME GetLocalTime();
// The current UTC time (Windows GetSystemTime).
SYSTEMTIME GetSystemTime();

// Seconds since 1970-01-01 00:00 UTC plus milliseconds, as local time. False when the result
// lies outside the years a SYSTEMTIME may hold (1601-30827) or ms >= 1000.
bool unixTimeToLocalSystemTime(int64_t seconds, uint16_t milliseconds, SYSTEMTIME& out);
// The same, as UTC.
bool unixTimeToSystemTime(int64_t seconds, uint16_t milliseconds, SYSTEMTIME& out);

} // namespace platform
