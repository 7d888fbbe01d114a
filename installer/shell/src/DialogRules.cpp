#include "installer/DialogRules.h"

namespace installer {

namespace {

// The decimal value of an all-digit text, or none; stops counting once past the largest port.
std::optional<uint32_t> digitsValue(std::string_view text) {
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + uint32_t(c - '0');
        if (value > kLargestPort) return kLargestPort + 1;
    }
    return value;
}

} // namespace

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
