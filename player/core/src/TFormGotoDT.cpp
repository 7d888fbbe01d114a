/*
 * Holds the date and time picked for a jump within a recording. FormCreate presets the pickers
 * from the current time, a calendar click refreshes the date text, and Target turns the picks back
 * into a system time.
 */
#include "player/TFormGotoDT.h"

#include <platform/FileTime.h>
#include <platform/TimeText.h>

#include "player/player_texts.h"

namespace player {

void TFormGotoDT::FormCreate(bool startTimeFound, const platform::SYSTEMTIME& currentTime) {
    platform::FILETIME converted;
    // The converted value is not used; the conversion only tests that the time is valid. On
    // failure the pickers and the memo stay as they were.
    if (!startTimeFound || !platform::SystemTimeToFileTime(currentTime, converted)) return;
    MonthCalendarSet = {currentTime.wYear, currentTime.wMonth, currentTime.wDay};
    DateTimePickerSet = {currentTime.wHour, currentTime.wMinute, currentTime.wSecond};
    MonthCalendarSetClick();
}

void TFormGotoDT::MonthCalendarSetClick() {
    platform::SYSTEMTIME date{};
    date.wYear = uint16_t(MonthCalendarSet.Year);
    date.wMonth = uint16_t(MonthCalendarSet.Month);
    date.wDay = uint16_t(MonthCalendarSet.Day);
    MemoDateTime = platform::formatSystemTime(date, texts::kDateFormat);
}

platform::SYSTEMTIME TFormGotoDT::Target(const platform::SYSTEMTIME& previous) const {
    // Starting from previous keeps the fields that the pickers do not set, such as the
    // milliseconds.
    platform::SYSTEMTIME target = previous;
    target.wYear = uint16_t(MonthCalendarSet.Year);
    target.wMonth = uint16_t(MonthCalendarSet.Month);
    target.wDay = uint16_t(MonthCalendarSet.Day);
    target.wHour = uint16_t(DateTimePickerSet.Hour);
    target.wMinute = uint16_t(DateTimePickerSet.Minute);
    target.wSecond = uint16_t(DateTimePickerSet.Second);
    return target;
}

} // namespace player
