/*
 * Turns SYSTEMTIME values into text, either in one fixed layout or through strftime with the
 * caller's format.
 */
#include "platform/TimeText.h"

#include "platform/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace platform {

std::string formatStampText(const SYSTEMTIME& time) {
    char text[64];
    // The precision pads with zeros: 7 March 2024, 9:05:02 gives "2024/03/07 09:05:02".
    std::snprintf(text, sizeof text, "%.4d/%.2d/%.2d %.2d:%.2d:%.2d", time.wYear, time.wMonth,
                  time.wDay, time.wHour, time.wMinute, time.wSecond);
    return text;
}

std::string formatSystemTime(const SYSTEMTIME& time, const char* strftimeFormat) {
    struct tm fields {};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    fields.tm_year = int(time.wYear) - 1900;
    fields.tm_mon = int(time.wMonth) - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    fields.tm_wday = time.wDayOfWeek % 7;
    fields.tm_isdst = -1;
    char text[256];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    const size_t length = std::strftime(text, sizeof text, strftimeFormat, &fields);
    return std::string(text, length);
}

std::string currentLocalTimeText() { return formatSystemTime(GetLocalTime(), kLogTimeFormat); }

} // namespace platform
