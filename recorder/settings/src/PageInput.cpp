/*
 * Turns typed text and list selections into values a channel record can hold. Numbers are read
 * leniently by one shared reader, and its callers then apply their own ranges. Text is measured in
 * bytes, and row numbers are forced into their table.
 */
#include "recorder/PageInput.h"

#include "recorder/RecordingLimit.h"
#include "recorder/SettingTexts.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace recorder {
namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

// Skips leading blanks, takes one sign and stops at the first non-digit: " 250" gives 250, "12ab"
// gives 12 and an empty text gives 0.
int64_t readDecimalLikeAtol(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Capping the value here leaves room for one more value * 10 + 9 without overflow, however
    // many digits follow.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 9;
    int64_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), kLimit);
    return negative ? -value : value;
}

std::optional<uint32_t> parseMaxSize(std::string_view text) {
    int64_t value = readDecimalLikeAtol(text);
    if (value < 0 || value > int64_t(kMaxSizeLimitMB)) return std::nullopt;
    return uint32_t(value);
}

std::string maxSizeHint() {
    char text[96];
    std::snprintf(text, sizeof text, texts::kMaxSizeHintFormat, unsigned(kSmallestMaxSizeMB));
    return text;
}

bool isValidPortText(std::string_view text) {
    if (text.empty()) return true;
    // The digit test refuses signs and blanks that the number reader would accept. Leading zeros
    // count towards the five characters: "00080" passes, "000080" does not.
    if (text.size() > 5 || !std::all_of(text.begin(), text.end(), isDigit)) return false;
    int64_t value = readDecimalLikeAtol(text);
    return value >= 1 && value <= 65535;
}

bool fitsTextField(std::string_view text) { return text.size() <= kMaxFieldTextLength; }

std::string cutToTextField(std::string_view text) {
    if (fitsTextField(text)) return std::string(text);
    size_t length = kMaxFieldTextLength;
    // Back off continuation bytes so the cut lands on the start of a character.
    while (length > 0 && (uint8_t(text[length]) & 0xC0) == 0x80) --length;
    return std::string(text.substr(0, length));
}

// rowCount must be at least 1: for 0 the subtraction wraps round and no row would be limited.
uint32_t clampRow(uint32_t row, uint32_t rowCount) { return std::min(row, rowCount - 1); }

uint32_t rowFromSelection(int selection, uint32_t previous, uint32_t rowCount) {
    if (selection >= 0 && uint32_t(selection) < rowCount) return uint32_t(selection);
    return clampRow(previous, rowCount);
}

} // namespace recorder
