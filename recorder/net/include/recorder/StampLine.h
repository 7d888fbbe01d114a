#pragma once
// The "Stamp:" line of a multipart part: four hexadecimal values read like "%x %x %x %x".
#include "platform/SystemTime.h"

#include <cstdint>
#include <span>

namespace recorder {

struct StampValues {
    platform::SYSTEMTIME stamp{};
    uint32_t word = 0;
};

// Reads the line from at most its first 128 bytes (stopping at a NUL). Missing values are 0;
// the result is kept as received, however implausible (month 0, hour 255, ...).
StampValues parseStampLine(std::span<const uint8_t> line);

} // namespace recorder
