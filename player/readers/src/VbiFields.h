#pragma once
// Field setters shared by the VBI decoders.
#include <cstdint>
#include <string>

#include "readers/CVImageData.h"

// Channel from the low nibble; flag 1 is bit 7, flag 2 bit 6, flag 3 bit 5, flag 0 bit 4.
void SetChannelAndFlags(CVImageData& target, uint8_t statusByte);
// Year is 2000 + the decoded two-digit value; milliseconds 0.
void SetVbiTime(CVImageData& target, int year, int month, int day, int hour, int minute,
                int second);
// Appends the byte when it is not zero.
inline void AppendIfNonZero(std::string& text, uint8_t c) {
    if (c != 0) text.push_back(char(c));
}
