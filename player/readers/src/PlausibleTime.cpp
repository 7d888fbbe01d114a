/*
 * Checks the fields one by one, so 31 February passes; years run from 1901 to 4999.
 */
#include "readers/PlausibleTime.h"

bool IsPlausibleTime(const platform::SYSTEMTIME& t) {
    return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wDay >= 1 && t.wDay <= 31 &&
           t.wMonth >= 1 && t.wMonth <= 12 && t.wYear > 1900 && t.wYear < 5000;
}
