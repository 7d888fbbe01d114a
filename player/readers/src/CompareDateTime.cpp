#include "readers/CompareDateTime.h"

#include <optional>

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Milliseconds since 1601-01-01, or nothing for a date SystemTimeToFileTime would refuse.
std::optional<int64_t> toMilliseconds(const platform::SYSTEMTIME& t) {
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > daysIn(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999)
        return std::nullopt;
    // Days from civil date (proleptic Gregorian), counted from 1601-01-01.
    const int y = t.wYear - (t.wMonth <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int mp = (t.wMonth + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + t.wDay - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = int64_t(era) * 146097 + doe - 584694;  // 584694: 1601-01-01 from 0000-03-01
    return ((days * 24 + t.wHour) * 60 + t.wMinute) * 60000 + int64_t(t.wSecond) * 1000 + t.wMilliseconds;
}

} // namespace

int CompareDateTime(CVImageData& source) {
    const auto target = toMilliseconds(source.TargetTime);
    const auto start = toMilliseconds(source.StartTime);
    const auto end = toMilliseconds(source.EndTime);
    if (!target || !start || !end || *target < *start || *target > *end) return 2;
    const auto current = toMilliseconds(source.CurrentTime);
    if (!current) return 0;
    source.SeekDiff = int32_t((*target - *current) / 1000);
    if (source.SeekDiff == 0) return 1;
    return source.SeekDiff > 0 ? 3 : 4;
}
