#pragma once
// The time texts the programs show and store.
#include "platform/SystemTime.h"

#include <string>

namespace platform {

// "%Y/%m/%d %H:%M:%S", the message list's time column.
inline constexpr const char* kLogTimeFormat = "%Y/%m/%d %H:%M:%S";

// "%.4d/%.2d/%.2d %.2d:%.2d:%.2d" of year, month, day, hour, minute and second: the picture
// stamp text (19 characters for years 1000-9999).
std::string formatStampText(const SYSTEMTIME& time);
// strftime of the fields of a SYSTEMTIME; empty when the text would not fit 256 bytes.
std::string formatSystemTime(const SYSTEMTIME& time, const char* strftimeFormat);
// The current local time in kLogTimeFormat.
std::string currentLocalTimeText();

} // namespace platform
