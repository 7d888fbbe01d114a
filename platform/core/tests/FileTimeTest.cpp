/*
 * Pins down the conversion between broken-down calendar times and 64-bit tick counts, where one
 * tick is 100 ns and zero is the start of 1601. The tests build inputs with makeTime, convert them
 * to ticks and, in the round-trip cases, convert the ticks back and compare the fields. Both
 * directions report failure by returning false and must leave the output argument as it was, which
 * the refusal tests check with preset values. The last test covers the comparison helpers, which
 * give an empty result when a time is impossible.
 */
#include "platform/FileTime.h"

#include <gtest/gtest.h>

#include <array>

using platform::FILETIME;
using platform::SYSTEMTIME;

namespace {

// Narrows each number to 16 bits without a range check, so the refusal test can build month 13 or
// hour 24 with it. It leaves wDayOfWeek alone.
SYSTEMTIME makeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                    int ms = 0) {
    SYSTEMTIME t;
    t.wYear = uint16_t(year);
    t.wMonth = uint16_t(month);
    t.wDay = uint16_t(day);
    t.wHour = uint16_t(hour);
    t.wMinute = uint16_t(minute);
    t.wSecond = uint16_t(second);
    t.wMilliseconds = uint16_t(ms);
    return t;
}

// The weekday stands apart from the time because the conversion to ticks does not need it, while
// the conversion back produces it. Sunday counts as 0, so Monday, 1 January 1601, has 1.
struct KnownTime {
    SYSTEMTIME time;
    uint64_t ticks;
    uint16_t dayOfWeek;
};

// Counts computed independently (Python datetime and the documented Windows limits).
const std::array<KnownTime, 6> kKnownTimes{{
    {makeTime(1601, 1, 1), 0, 1},
    {makeTime(1970, 1, 1), platform::kUnixEpochFileTime, 4},
    {makeTime(2000, 2, 29), 125'962'560'000'000'000ull, 2},
    {makeTime(2003, 12, 25, 13, 45, 7, 250), 127'168'335'072'500'000ull, 4},
    {makeTime(9999, 12, 31, 23, 59, 59, 999), 2'650'467'743'999'990'000ull, 5},
    {makeTime(30827, 12, 31, 23, 59, 59, 999), 9'223'149'887'999'990'000ull, 5},
}};

} // namespace

TEST(FileTime, KnownDatesConvertBothWays) {
    for (const KnownTime& known : kKnownTimes) {
        FILETIME ft;
        ASSERT_TRUE(platform::SystemTimeToFileTime(known.time, ft)) << known.time.wYear;
        EXPECT_EQ(ft.ticks, known.ticks) << known.time.wYear;
        SYSTEMTIME back;
        ASSERT_TRUE(platform::FileTimeToSystemTime(ft, back));
        SYSTEMTIME expected = known.time;
        // The conversion back fills in the weekday, so the expected value needs it before the
        // whole structures are compared. For 25 December 2003 that is 4, a Thursday.
        expected.wDayOfWeek = known.dayOfWeek;
        EXPECT_EQ(back, expected) << known.time.wYear;
    }
}

TEST(FileTime, RefusesImpossibleDatesAsWindowsDoes) {
    const std::array<SYSTEMTIME, 16> refused{
        makeTime(1600, 12, 31, 23, 59, 59, 999),
        makeTime(30828, 1, 1),
        makeTime(2003, 0, 1),
        makeTime(2003, 13, 1),
        makeTime(2003, 1, 0),
        makeTime(2003, 1, 32),
        makeTime(2003, 2, 29),
        makeTime(1900 + 200, 2, 29), // 2100 is no leap year
        makeTime(2003, 4, 31),
        makeTime(2003, 11, 31),
        makeTime(2003, 1, 1, 24),
        makeTime(2003, 1, 1, 0, 60),
        makeTime(2003, 1, 1, 0, 0, 60),
        makeTime(2003, 1, 1, 0, 0, 0, 1000),
        makeTime(0, 0, 0),
        makeTime(65535, 65535, 65535, 65535, 65535, 65535, 65535),
    };
    for (const SYSTEMTIME& t : refused) {
        // A preset count that no refused row would produce, so a write to the output before the
        // checks finish shows up below.
        FILETIME ft{12345};
        EXPECT_FALSE(platform::SystemTimeToFileTime(t, ft))
            << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour << ":" << t.wMinute
            << ":" << t.wSecond << "." << t.wMilliseconds;
        EXPECT_EQ(ft.ticks, 12345u) << "left alone on failure";
    }
}

TEST(FileTime, AcceptsLeapDaysAndIgnoresDayOfWeekOnInput) {
    FILETIME ft;
    EXPECT_TRUE(platform::SystemTimeToFileTime(makeTime(2000, 2, 29), ft));
    EXPECT_TRUE(platform::SystemTimeToFileTime(makeTime(2004, 2, 29), ft));
    EXPECT_TRUE(platform::SystemTimeToFileTime(makeTime(1604, 2, 29), ft));
    SYSTEMTIME withDay = makeTime(2003, 12, 25);
    // A weekday of 65535 is impossible, yet it must neither cause a refusal nor change the ticks.
    withDay.wDayOfWeek = 65535;
    FILETIME a, b;
    ASSERT_TRUE(platform::SystemTimeToFileTime(withDay, a));
    ASSERT_TRUE(platform::SystemTimeToFileTime(makeTime(2003, 12, 25), b));
    EXPECT_EQ(a, b);
}

TEST(FileTime, FileTimeToSystemTimeStopsAtTwoToTheSixtyThree) {
    SYSTEMTIME last;
    // The largest accepted count is 2^63 - 1, or 9,223,372,036,854,775,807 ticks. Its last seven
    // digits, 4,775,807, are the part below one second: 477.5807 ms, which is cut to 477 rather
    // than rounded to 478.
    ASSERT_TRUE(platform::FileTimeToSystemTime(FILETIME{0x7FFF'FFFF'FFFF'FFFFull}, last));
    EXPECT_EQ(last.wYear, 30828); // beyond what SystemTimeToFileTime accepts, as on Windows
    EXPECT_EQ(last.wMonth, 9);
    EXPECT_EQ(last.wDay, 14);
    EXPECT_EQ(last.wHour, 2);
    EXPECT_EQ(last.wMinute, 48);
    EXPECT_EQ(last.wSecond, 5);
    EXPECT_EQ(last.wMilliseconds, 477);
    // Holds a valid date beforehand, so the comparison after both refused counts proves that
    // neither call wrote to it.
    SYSTEMTIME untouched = makeTime(2003, 1, 1);
    EXPECT_FALSE(platform::FileTimeToSystemTime(FILETIME{0x8000'0000'0000'0000ull}, untouched));
    EXPECT_FALSE(platform::FileTimeToSystemTime(FILETIME{~0ull}, untouched));
    EXPECT_EQ(untouched, makeTime(2003, 1, 1));
}

TEST(FileTime, EveryDayOfFourHundredYearsRoundTrips) {
    // One full Gregorian cycle covers every leap rule; consecutive days must be one day apart.
    uint64_t previous = 0;
    // The first day has no predecessor, so the distance check starts with the second one.
    bool first = true;
    for (int year = 1999; year < 2399; ++year)
        for (int month = 1; month <= 12; ++month)
            for (unsigned day = 1; day <= platform::daysInMonth(year, month); ++day) {
                FILETIME ft;
                ASSERT_TRUE(platform::SystemTimeToFileTime(makeTime(year, month, day), ft));
                if (!first) {
                    // One day is 86,400 seconds of 10,000,000 ticks each. The check also spans
                    // month and year ends, so a wrong month length or a missed leap day breaks it.
                    // ASSERT stops at the first bad day instead of reporting every later one.
                    ASSERT_EQ(ft.ticks - previous, 864'000'000'000ull);
                }
                first = false;
                previous = ft.ticks;
                SYSTEMTIME back;
                ASSERT_TRUE(platform::FileTimeToSystemTime(ft, back));
                ASSERT_EQ(back.wYear, year);
                ASSERT_EQ(back.wMonth, month);
                ASSERT_EQ(back.wDay, day);
            }
}

TEST(FileTime, ComparisonHelpers) {
    const SYSTEMTIME a = makeTime(2003, 12, 25, 13, 45, 7, 250);
    SYSTEMTIME b = makeTime(2003, 12, 25, 13, 45, 7, 999);
    b.wDayOfWeek = 3;
    // Holds although b has other milliseconds and its own weekday: the fields down to the second
    // decide.
    EXPECT_TRUE(platform::sameSecond(a, b));
    EXPECT_FALSE(platform::sameSecond(a, makeTime(2003, 12, 25, 13, 45, 8)));

    EXPECT_EQ(platform::secondsBetween(b, a), 0); // 0.749 s truncates to 0
    // From 23:59:58.500 to midnight is 1.5 s, which gives 1. With the arguments swapped, -1.5 s
    // gives -1 and not -2, so the result is cut towards zero in both directions.
    EXPECT_EQ(
        platform::secondsBetween(makeTime(2003, 12, 26), makeTime(2003, 12, 25, 23, 59, 58, 500)),
        1);
    EXPECT_EQ(
        platform::secondsBetween(makeTime(2003, 12, 25, 23, 59, 58, 500), makeTime(2003, 12, 26)),
        -1);
    // 2004 is a leap year, so 29 February lies between the two dates and the distance is two days.
    EXPECT_EQ(platform::secondsBetween(makeTime(2004, 3, 1), makeTime(2004, 2, 28)), 2 * 86400);
    // An impossible time on either side gives no number at all, so a caller cannot mistake it for
    // a distance of zero. An all-zero SYSTEMTIME fails because month 0 and day 0 do not exist.
    EXPECT_FALSE(platform::secondsBetween(makeTime(2003, 2, 29), a).has_value());
    EXPECT_FALSE(platform::secondsBetween(a, SYSTEMTIME{}).has_value());

    // Milliseconds count here, unlike in sameSecond: 250 comes before 999, although both times
    // share the same second.
    EXPECT_EQ(platform::compareSystemTimes(a, b), std::strong_ordering::less);
    EXPECT_EQ(platform::compareSystemTimes(b, a), std::strong_ordering::greater);
    EXPECT_EQ(platform::compareSystemTimes(a, a), std::strong_ordering::equal);
    EXPECT_FALSE(platform::compareSystemTimes(a, SYSTEMTIME{}).has_value());
}
