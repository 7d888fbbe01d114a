/*
 * Checks the result codes of CompareDateTime and the signed seconds, target minus current, that it
 * leaves in SeekDiff. The codes are 1 for the same second, 3 for a later target, 4 for an earlier
 * one, 2 for a target outside the recording or not a real date, and 0 when the current time is no
 * real date.
 */
#include <gtest/gtest.h>

#include "readers/CompareDateTime.h"

namespace {
platform::SYSTEMTIME at(int y, int mo, int d, int h, int mi, int s) {
    return {uint16_t(y), uint16_t(mo), 0, uint16_t(d), uint16_t(h), uint16_t(mi), uint16_t(s), 0};
}
} // namespace

TEST(CompareDateTime, Table) {
    struct Case {
        platform::SYSTEMTIME target, current;
        int result;
        int32_t seekDiff;
    } cases[] = {
        {at(2024, 2, 29, 12, 0, 0), at(2024, 2, 29, 12, 0, 0), 1, 0},
        {at(2024, 2, 29, 12, 0, 1), at(2024, 2, 29, 12, 0, 0), 3, 1},
        {at(2024, 2, 29, 11, 50, 0), at(2024, 2, 29, 12, 0, 0), 4, -600},
        {at(2024, 3, 1, 0, 0, 0), at(2024, 2, 28, 0, 0, 0), 3, 2 * 86400}, // leap day between
        {at(2024, 1, 1, 0, 0, 0), at(2024, 2, 1, 0, 0, 0), 2, 7},          // before the start
        {at(2025, 1, 1, 0, 0, 0), at(2024, 2, 1, 0, 0, 0), 2, 7},          // after the end
        {at(2024, 2, 30, 0, 0, 0), at(2024, 2, 1, 0, 0, 0), 2, 7},         // no such day
        {at(2024, 2, 10, 0, 0, 0), at(2023, 2, 29, 0, 0, 0), 0, 7},        // current no real date
    };
    for (const auto& c : cases) {
        CVImageData source;
        source.StartTime = at(2024, 2, 1, 0, 0, 0);
        source.EndTime = at(2024, 12, 31, 23, 59, 59);
        source.TargetTime = c.target;
        source.CurrentTime = c.current;
        // A marker that no row yields as a difference: rows with code 0 or 2 must leave it at 7.
        source.SeekDiff = 7;
        EXPECT_EQ(CompareDateTime(source), c.result) << c.target.wMonth << "/" << c.target.wDay;
        EXPECT_EQ(source.SeekDiff, c.seekDiff);
    }
}

TEST(CompareDateTime, MillisecondsTruncateTowardZero) {
    CVImageData source;
    source.StartTime = at(2000, 1, 1, 0, 0, 0);
    source.EndTime = at(2099, 1, 1, 0, 0, 0);
    source.TargetTime = at(2024, 5, 5, 10, 0, 0);
    source.CurrentTime = at(2024, 5, 5, 10, 0, 1);
    // The gap is 10:00:00 minus 10:00:01.500, or -1.5 s, which becomes -1 rather than -2.
    source.CurrentTime.wMilliseconds = 500;
    EXPECT_EQ(CompareDateTime(source), 4);
    EXPECT_EQ(source.SeekDiff, -1);
    source.CurrentTime = at(2024, 5, 5, 10, 0, 0);
    // A gap of -0.999 s truncates to 0, so the two times count as equal.
    source.CurrentTime.wMilliseconds = 999;
    EXPECT_EQ(CompareDateTime(source), 1);
}
