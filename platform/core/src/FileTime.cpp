/*
 * Converts between calendar fields and ticks since 1601-01-01. Both directions pass through a day
 * number, for which daysSince1601() and civilFromDays() are inverses on the same March-based
 * calendar. Fields are checked on the way to ticks, and differences and comparisons are made on
 * the tick counts, so they refuse invalid dates as well.
 */
#include "platform/FileTime.h"

namespace platform {
namespace {

constexpr uint64_t kTicksPerDay = 86'400 * kFileTimeTicksPerSecond;
// 2^63: FileTimeToSystemTime refuses this and everything above.
constexpr uint64_t kFirstRefusedFileTime = uint64_t(1) << 63;

// Days since 1601-01-01 of a proleptic Gregorian date. Years count from 1600-03-01, the start
// of a 400-year cycle with the leap day last, which keeps every quotient non-negative.
int64_t daysSince1601(int64_t year, unsigned month, unsigned day) {
    // January and February belong to the year that began the March before.
    const int64_t y = year - 1600 - (month <= 2 ? 1 : 0);
    const int64_t era = y / 400;
    const int64_t yearOfEra = y - era * 400;
    const unsigned shiftedMonth = month > 2 ? month - 3 : month + 9; // March = 0
    // The quotient counts the days before the shifted month: March 0, April 155 / 5 = 31, May 308
    // / 5 = 61.
    const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // A 400-year cycle has 146,097 days. For 1601-01-01, y is 0 and the shifted month 10, so
    // dayOfEra is 1532 / 5 = 306 and the result 0.
    return era * 146'097 + dayOfEra - 306; // 306 days from 1600-03-01 to 1601-01-01
}

void civilFromDays(int64_t days, SYSTEMTIME& out) {
    const int64_t shifted = days + 306; // days since 1600-03-01
    const int64_t era = shifted / 146'097;
    const int64_t dayOfEra = shifted - era * 146'097;
    // The terms take leap days out before dividing by 365. Day 1460 is 29 February, the last day
    // of year 3: (1460 - 1) / 365 gives 3, where a plain division would give 4.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Reverses the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157 /
    // 153 = 1, April, with day 31 - 31 + 1 = 1.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = unsigned(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const unsigned month = unsigned(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int64_t year = 1600 + era * 400 + yearOfEra + (month <= 2 ? 1 : 0);
    out.wYear = uint16_t(year);
    out.wMonth = uint16_t(month);
    out.wDay = uint16_t(day);
    // 1601-01-01 was a Monday; Sunday is 0 as in Windows.
    out.wDayOfWeek = uint16_t((days + 1) % 7);
}

} // namespace

bool isLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned daysInMonth(unsigned year, unsigned month) {
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool SystemTimeToFileTime(const SYSTEMTIME& in, FILETIME& out) {
    // Day numbers start in 1601, and 30827 is the last year that ends below 2^63 ticks.
    if (in.wYear < 1601 || in.wYear > 30827) return false;
    // daysInMonth() returns 0 for a month outside 1 to 12, so this test refuses bad months too.
    // The weekday is not looked at.
    if (in.wDay < 1 || in.wDay > daysInMonth(in.wYear, in.wMonth)) return false;
    if (in.wHour >= 24 || in.wMinute >= 60 || in.wSecond >= 60 || in.wMilliseconds >= 1000)
        return false;
    const int64_t days = daysSince1601(in.wYear, in.wMonth, in.wDay);
    const uint64_t seconds = uint64_t(in.wHour) * 3600 + uint64_t(in.wMinute) * 60 + in.wSecond;
    out.ticks = uint64_t(days) * kTicksPerDay + seconds * kFileTimeTicksPerSecond +
                uint64_t(in.wMilliseconds) * kFileTimeTicksPerMillisecond;
    return true;
}

bool FileTimeToSystemTime(const FILETIME& in, SYSTEMTIME& out) {
    if (in.ticks >= kFirstRefusedFileTime) return false;
    const uint64_t days = in.ticks / kTicksPerDay;
    const uint64_t inDay = in.ticks % kTicksPerDay;
    SYSTEMTIME result;
    civilFromDays(int64_t(days), result);
    // Ticks below a millisecond are dropped, so a trip to fields and back can lose up to one
    // millisecond.
    const uint64_t milliseconds = inDay / kFileTimeTicksPerMillisecond;
    result.wHour = uint16_t(milliseconds / 3'600'000);
    result.wMinute = uint16_t(milliseconds / 60'000 % 60);
    result.wSecond = uint16_t(milliseconds / 1000 % 60);
    result.wMilliseconds = uint16_t(milliseconds % 1000);
    out = result;
    return true;
}

// Compares the fields as they stand, without a validity check; milliseconds and the weekday do not
// count.
bool sameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

// Cuts toward zero: 1.9 seconds gives 1, and -1.9 gives -1.
std::optional<int64_t> secondsBetween(const SYSTEMTIME& later, const SYSTEMTIME& earlier) {
    FILETIME a, b;
    if (!SystemTimeToFileTime(later, a) || !SystemTimeToFileTime(earlier, b)) return std::nullopt;
    // Both counts are below 2^63, so the difference fits.
    return (int64_t(a.ticks) - int64_t(b.ticks)) / int64_t(kFileTimeTicksPerSecond);
}

// Milliseconds count here, unlike in sameSecond().
std::optional<std::strong_ordering> compareSystemTimes(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    FILETIME fa, fb;
    if (!SystemTimeToFileTime(a, fa) || !SystemTimeToFileTime(b, fb)) return std::nullopt;
    return fa.ticks <=> fb.ticks;
}

} // namespace platform
