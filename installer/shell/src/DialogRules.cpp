/*
 * Holds the rules for what address and port fields accept, apart from any dialog. SettledIpField
 * corrects one typed address part, PastedIpAddress splits a whole address, and the port checks
 * share digitsValue. Refusals come back as an empty optional or false, and no function keeps state
 * between calls.
 */
#include "installer/DialogRules.h"

#include <algorithm>

namespace installer {

namespace {

// The decimal value of an all-digit text, or none; stops counting once past the largest port.
std::optional<uint32_t> digitsValue(std::string_view text) {
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + uint32_t(c - '0');
        // Leaving early keeps a long text from wrapping round to a small number. The rest of the
        // text is then unread, but both callers refuse a value above the limit just as they refuse
        // a non-digit.
        if (value > kLargestPort) return kLargestPort + 1;
    }
    return value;
}

// Compares characters directly, so it depends on no locale and takes negative char values.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

// Digits are capped at high and lose leading zeros: with high 255, "300" gives "255" and "007"
// gives "7". Empty or non-digit text comes back unchanged.
std::string SettledIpField(std::string_view digits, int high) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::string(digits);
    int value = 0;
    for (char c : digits)
        value = std::min(value * 10 + (c - '0'), 1000); // three digits at most anyway
    return std::to_string(std::min(value, high));
}

std::optional<std::array<int, 4>> PastedIpAddress(std::string_view text) {
    text = trimBlanks(text);
    std::array<int, 4> octets{};
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) {
            if (text.empty() || text.front() != '.') return std::nullopt;
            text.remove_prefix(1);
        }
        size_t length = 0;
        int value = 0;
        // Takes three digits at most; a fourth then stands where a dot or the end is expected, so
        // "1234.1.1.1" is refused.
        while (length < text.size() && isDigit(text[length]) && length < 3)
            value = value * 10 + (text[length++] - '0');
        if (length == 0 || value > 255) return std::nullopt;
        octets[i] = value;
        text.remove_prefix(length);
    }
    if (!text.empty()) return std::nullopt;
    return octets;
}

bool IsDigitsOnly(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// An empty text counts as 0 and passes here, whereas BatchPortValue refuses it.
bool PortEditAccepts(std::string_view text) {
    const auto value = digitsValue(text);
    return value && *value <= kLargestPort;
}

std::optional<uint32_t> BatchPortValue(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto value = digitsValue(text);
    if (!value || *value > kLargestPort) return std::nullopt;
    return value;
}

} // namespace installer
