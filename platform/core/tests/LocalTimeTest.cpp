/*
 * Checks the step from Unix seconds to calendar times in UTC and local time, the clock readings,
 * and the text made from them. The fixture pins the process to a zone nine hours ahead of UTC, so
 * the expected local times are the same on any machine, and restores the old zone afterwards. The
 * text tests need no zone, because they format fields given by hand or check just the length.
 */
#include "platform/LocalTime.h"
#include "platform/FileTime.h"
#include "platform/TimeText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using platform::SYSTEMTIME;

namespace {

// Runs a test body under a fixed POSIX time zone (no tz database needed).
class FixedZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        hadZone_ = old != nullptr;
        // Copied before setenv runs, since that call may invalidate the pointer from getenv.
        if (hadZone_) oldZone_ = old;
        // POSIX counts the offset westwards, so -9 means nine hours ahead of UTC.
        setenv("TZ", "JST-9", 1);
        tzset();
    }
    void TearDown() override {
        if (hadZone_)
            setenv("TZ", oldZone_.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it has parsed, so putting the variable back is not enough
        // without this call.
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string oldZone_;
};

} // namespace

TEST_F(FixedZone, UnixTimeBecomesLocalTime) {
    SYSTEMTIME local;
    ASSERT_TRUE(
        platform::unixTimeToLocalSystemTime(1'072'359'907, 250, local)); // 2003-12-25 13:45:07 UTC
    // 13:45:07 plus nine hours is 22:45:07 on the same day, so the weekday stays Thursday, 4.
    EXPECT_EQ(platform::formatStampText(local), "2003/12/25 22:45:07");
    EXPECT_EQ(local.wMilliseconds, 250);
    EXPECT_EQ(local.wDayOfWeek, 4);
    SYSTEMTIME utc;
    ASSERT_TRUE(platform::unixTimeToSystemTime(1'072'359'907, 0, utc));
    EXPECT_EQ(platform::formatStampText(utc), "2003/12/25 13:45:07");
    // u32 seconds of a frame header reach 2106.
    ASSERT_TRUE(platform::unixTimeToSystemTime(0xFFFF'FFFFll, 0, utc));
    // 4,294,967,295 seconds are 49,710 whole days and 23,295 seconds, and those are 06:28:15.
    EXPECT_EQ(platform::formatStampText(utc), "2106/02/07 06:28:15");
}

TEST_F(FixedZone, RefusesWhatNoSystemTimeHolds) {
    SYSTEMTIME out = {};
    // Milliseconds end at 999; 1000 is refused and not carried into the next second.
    EXPECT_FALSE(platform::unixTimeToLocalSystemTime(0, 1000, out));
    EXPECT_FALSE(platform::unixTimeToSystemTime(-20'000'000'000ll, 0, out)); // year 1336
    // Multiplying this by the 10,000,000 ticks of a second would overflow 64 bits, so it has to be
    // refused, not wrapped to a plausible date.
    EXPECT_FALSE(platform::unixTimeToSystemTime(INT64_MAX, 0, out));
    EXPECT_EQ(out, SYSTEMTIME{});
}

TEST_F(FixedZone, ClockReadingsAreValidAndNinehoursApart) {
    const SYSTEMTIME utc = platform::GetSystemTime();
    const SYSTEMTIME local = platform::GetLocalTime();
    platform::FILETIME a, b;
    ASSERT_TRUE(platform::SystemTimeToFileTime(utc, a));
    ASSERT_TRUE(platform::SystemTimeToFileTime(local, b));
    const auto difference = platform::secondsBetween(local, utc);
    ASSERT_TRUE(difference.has_value());
    // The two clocks are read one after the other, so a few seconds of tolerance cover a slow
    // machine.
    EXPECT_NEAR(double(*difference), 9 * 3600, 5);
}

TEST(TimeText, StampAndLogFormats) {
    SYSTEMTIME t{};
    t.wYear = 2003;
    t.wMonth = 1;
    t.wDay = 5;
    t.wHour = 7;
    t.wMinute = 8;
    t.wSecond = 9;
    EXPECT_EQ(platform::formatStampText(t), "2003/01/05 07:08:09");
    EXPECT_EQ(platform::formatSystemTime(t, platform::kLogTimeFormat), "2003/01/05 07:08:09");
    t.wYear = 65535; // a damaged stamp still gives bounded text
    t.wMonth = 65535;
    EXPECT_EQ(platform::formatStampText(t), "65535/65535/05 07:08:09");
    // The current time cannot be predicted, but its length can: ten characters of date, a space
    // and eight of time.
    EXPECT_EQ(platform::currentLocalTimeText().size(), 19u);
}
