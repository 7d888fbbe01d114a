/*
 * Turns seconds since the Unix epoch, or the current clock, into a SYSTEMTIME in local time or
 * UTC. Both zones go through fromUnixTime and differ only in the breakDown function handed in,
 * localtime_r or gmtime_r. A conversion that fails returns false and leaves out untouched, as the
 * fields are filled only after the last check.
 */
#include "platform/LocalTime.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

using BrokenDown = struct tm* (*)(const time_t*, struct tm*);

bool fromUnixTime(int64_t seconds, uint16_t milliseconds, BrokenDown breakDown, SYSTEMTIME& out) {
    if (milliseconds >= 1000) return false;
    const time_t t = time_t(seconds);
    // Refuses a value that a narrower time_t would cut off.
    if (int64_t(t) != seconds) return false;
    struct tm fields {};
    if (!breakDown(&t, &fields)) return false;
    const int64_t year = int64_t(fields.tm_year) + 1900;
    if (year < 1601 || year > 30827) return false;
    out.wYear = uint16_t(year);
    out.wMonth = uint16_t(fields.tm_mon + 1);
    out.wDayOfWeek = uint16_t(fields.tm_wday);
    out.wDay = uint16_t(fields.tm_mday);
    out.wHour = uint16_t(fields.tm_hour);
    out.wMinute = uint16_t(fields.tm_min);
    // A leap second (60) is folded into 59, which Windows cannot hold either.
    out.wSecond = uint16_t(fields.tm_sec > 59 ? 59 : fields.tm_sec);
    out.wMilliseconds = milliseconds;
    return true;
}

SYSTEMTIME now(BrokenDown breakDown) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    const int64_t ms = sinceEpoch.count();
    // Rounds down, not towards zero, so the rest stays within 0 to 999: -1 ms becomes second -1
    // and 999 ms.
    const int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    SYSTEMTIME result;
    fromUnixTime(seconds, uint16_t(ms - seconds * 1000), breakDown, result);
    return result;
}

} // namespace

bool unixTimeToLocalSystemTime(int64_t seconds, uint16_t milliseconds, SYSTEMTIME& out) {
    return fromUnixTime(seconds, milliseconds, localtime_r, out);
}

bool unixTimeToSystemTime(int64_t seconds, uint16_t milliseconds, SYSTEMTIME& out) {
    return fromUnixTime(seconds, milliseconds, gmtime_r, out);
}

SYSTEMTIME GetLocalTime() { return now(localtime_r); }

SYSTEMTIME GetSystemTime() { return now(gmtime_r); }

} // namespace platform
