/*
 * Turns the text of a stamp line into date, time and a free word. The bytes go into a bounded,
 * NUL-ended buffer, and readHex takes up to four hex numbers from it through one shared, advancing
 * pointer. Reading stops at the first number that fails, and the values not reached stay zero.
 */
#include "recorder/StampLine.h"

#include <array>
#include <cstring>

namespace recorder {
namespace {

constexpr size_t kLineBound = 128;

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One "%x" conversion on a NUL-ended text: blanks, an optional sign, an optional 0x, digits.
// Like the C library it saturates past 64 bits and keeps the low 32 bits.
bool readHex(const char*& at, uint32_t& value) {
    while (isBlank(*at)) ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    // The prefix is skipped only when a digit follows it: "0xg" reads as 0 and leaves the pointer
    // on the x.
    if (at[0] == '0' && (at[1] == 'x' || at[1] == 'X') && hexDigit(at[2]) >= 0) at += 2;
    if (hexDigit(*at) < 0) return false;
    uint64_t total = 0;
    bool saturated = false;
    for (int digit; (digit = hexDigit(*at)) >= 0; ++at) {
        if (total > (UINT64_MAX >> 4)) saturated = true;
        total = (total << 4) | uint64_t(digit);
    }
    if (saturated)
        total = UINT64_MAX;
    else if (negative)
        total = 0 - total;
    value = uint32_t(total);
    return true;
}

} // namespace

StampValues parseStampLine(std::span<const uint8_t> line) {
    // Zero-filled and one longer than the bound, so even a full 128-byte copy ends in a NUL.
    std::array<char, kLineBound + 1> text{};
    size_t length = line.size() < kLineBound ? line.size() : kLineBound;
    std::memcpy(text.data(), line.data(), length);
    const char* at = text.data();
    std::array<uint32_t, 4> values{};
    for (uint32_t& value : values)
        if (!readHex(at, value)) break;

    StampValues result;
    // "7d30c0f 0e1e2d 32 5" gives 2003, 12, 15, then 14:30:45, 500 ms and word 5.
    result.stamp.wYear = uint16_t(values[0] >> 16);
    result.stamp.wMonth = uint16_t((values[0] >> 8) & 0xFF);
    result.stamp.wDay = uint16_t(values[0] & 0xFF);
    result.stamp.wHour = uint16_t((values[1] >> 16) & 0xFF);
    result.stamp.wMinute = uint16_t((values[1] >> 8) & 0xFF);
    result.stamp.wSecond = uint16_t(values[1] & 0xFF);
    result.stamp.wMilliseconds = uint16_t(values[2] * 10); // hundredths; wraps as stored
    result.word = values[3];
    return result;
}

} // namespace recorder
