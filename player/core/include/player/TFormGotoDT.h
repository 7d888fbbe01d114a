#pragma once
// TFormGotoDT ("Goto"): a calendar, the chosen date as text and a time picker. It starts at
// the frame being shown when the recording's start time was found, else at its design date.
#include <string>

#include <platform/SystemTime.h>

namespace player {

struct CalendarDate {
    int Year = 2002;
    int Month = 10;
    int Day = 10;
    bool operator==(const CalendarDate&) const = default;
};

struct ClockTime {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    bool operator==(const ClockTime&) const = default;
};

class TFormGotoDT {
public:
    // startTimeFound and currentTime: the open recording's.
    void FormCreate(bool startTimeFound, const platform::SYSTEMTIME& currentTime);
    void MonthCalendarSetClick();

    // The target the caller seeks to: date from the calendar, time from the picker; day of
    // week and milliseconds are those of `previous`.
    platform::SYSTEMTIME Target(const platform::SYSTEMTIME& previous) const;

    CalendarDate MonthCalendarSet;
    std::string MemoDateTime = "2002/10/10"; // the date text of the calendar's date
    ClockTime DateTimePickerSet;
};

} // namespace player
