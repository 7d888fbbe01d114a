#include "player/TFormGotoDT.h"

#include <cstdio>

#include <platform/FileTime.h>

namespace player {

void TFormGotoDT::FormCreate(bool startTimeFound, const platform::SYSTEMTIME& currentTime) {
    platform::FILETIME converted;
    if (!startTimeFound || !platform::SystemTimeToFileTime(currentTime, converted))
        return;
    MonthCalendarSet = {currentTime.wYear, currentTime.wMonth, currentTime.wDay};
    DateTimePickerSet = {currentTime.wHour, currentTime.wMinute, currentTime.wSecond};
    MonthCalendarSetClick();
}

void TFormGotoDT::MonthCalendarSetClick() {
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", MonthCalendarSet.Year, MonthCalendarSet.Month,
                  MonthCalendarSet.Day);
    MemoDateTime = text;
}

platform::SYSTEMTIME TFormGotoDT::Target(const platform::SYSTEMTIME& previous) const {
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
