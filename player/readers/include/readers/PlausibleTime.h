#pragma once
#include <platform/SystemTime.h>

// A time the frame sources and the player accept: hour < 24, minute < 60, second < 60, day
// 1-31, month 1-12 and 1900 < year < 5000.
bool IsPlausibleTime(const platform::SYSTEMTIME& time);
