#pragma once
// The Windows FILETIME as one 64-bit count: 100 ns intervals since 1601-01-01 00:00:00, with
// SystemTimeToFileTime and FileTimeToSystemTime that accept and refuse exactly what Windows
// does.
#include "platform/SystemTime.h"

#include <compare>
#include <cstdint>
#include <optional>

namespace platform {

struct FILETIME {
    uint64_t ticks = 0;

    friend auto operator<=>(const FILETIME&, const FILETIME&) = default;
};

inline constexpr uint64_t kFileTimeTicksPerMillisecond = 10'000;
inline constexpr uint64_t kFileTimeTicksPerSecond = 10'000'000;
// FILETIME of 1970-01-01 00:00:00, the Unix epoch.
inline constexpr uint64_t kUnixEpochFileTime = 116'444'736'000'000'000ull;

// False for an impossible date: year outside 1601-30827, month outside 1-12, a day the month
// does not have (leap years counted), hour >= 24, minute >= 60, second >= 60, ms >= 1000.
// wDayOfWeek is not looked at. out is left alone on failure.
bool SystemTimeToFileTime(const SYSTEMTIME& in, FILETIME& out);
// False for counts of 2^63 and above, as Windows refuses them; wDayOfWeek is computed.
bool FileTimeToSystemTime(const FILETIME& in, SYSTEMTIME& out);

bool isLeapYear(unsigned year);
// Days of the month (1-12) in that year; 0 for a month outside 1-12.
unsigned daysInMonth(unsigned year, unsigned month);

// Year, month, day, hour, minute and second agree (day of week and milliseconds ignored).
bool sameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b);
// (later - earlier) in whole seconds, truncated toward zero; nothing when either does not
// convert to a FILETIME.
std::optional<int64_t> secondsBetween(const SYSTEMTIME& later, const SYSTEMTIME& earlier);
// Orders two times by their FILETIME; nothing when either does not convert.
std::optional<std::strong_ordering> compareSystemTimes(const SYSTEMTIME& a, const SYSTEMTIME& b);

} // namespace platform
