/*
 * Converts MAC addresses, IPv4 addresses and decimal numbers to and from text. The parsers report
 * no failure: unreadable input yields zeros, or all ones for an IP address.
 */
#include "installer/TextConversions.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace installer {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One "%x" conversion: blanks, an optional sign, an optional 0x prefix, hex digits. Only the
// low byte is kept by the caller, so accumulating modulo 2^32 loses nothing that matters.
bool scanHexGroup(std::string_view text, size_t& pos, uint32_t& value) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The prefix is skipped only when a hex digit follows it; otherwise "0x" reads as the digit 0
    // and the scan stops at the x.
    if (pos + 1 < text.size() && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X') && pos + 2 < text.size() &&
        hexDigitValue(text[pos + 2]) >= 0)
        pos += 2;
    size_t digits = 0;
    uint32_t v = 0;
    while (pos < text.size() && hexDigitValue(text[pos]) >= 0) {
        v = v * 16u + uint32_t(hexDigitValue(text[pos]));
        ++pos;
        ++digits;
    }
    if (digits == 0) return false;
    // A minus sign wraps, so "-1" becomes 0xffffffff and gives the byte ff.
    value = negative ? 0u - v : v;
    return true;
}

} // namespace

std::string FormatMac(const MacBytes& mac) {
    // Six pairs, five hyphens and the closing NUL make 18.
    char text[18];
    std::snprintf(text, sizeof text, "%.2x-%.2x-%.2x-%.2x-%.2x-%.2x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

// Stops at the first group that does not fit and leaves the rest zero: "1-2-zz" gives
// 01-02-00-00-00-00. Text after the sixth group is ignored.
MacBytes ParseMac(std::string_view text) {
    MacBytes mac{};
    size_t pos = 0;
    for (size_t group = 0; group < mac.size(); ++group) {
        if (group > 0) {
            if (pos >= text.size() || text[pos] != '-') break;
            ++pos;
        }
        uint32_t value = 0;
        if (!scanHexGroup(text, pos, value)) break;
        mac[group] = uint8_t(value);
    }
    return mac;
}

uint32_t IpFromOctets(const Ipv4Octets& o) {
    return uint32_t(o[0]) | (uint32_t(o[1]) << 8) | (uint32_t(o[2]) << 16) | (uint32_t(o[3]) << 24);
}

Ipv4Octets IpOctets(uint32_t address) {
    return {uint8_t(address), uint8_t(address >> 8), uint8_t(address >> 16),
            uint8_t(address >> 24)};
}

std::string FormatIp(uint32_t address) {
    const Ipv4Octets o = IpOctets(address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", o[0], o[1], o[2], o[3]);
    return text;
}

uint32_t ParseIp(std::string_view text) {
    const std::string terminated(text.substr(0, text.find('\0')));
    const in_addr_t raw = ::inet_addr(terminated.c_str());
    Ipv4Octets octets;
    std::memcpy(octets.data(), &raw, octets.size()); // in_addr_t holds the octets in address order
    return IpFromOctets(octets);
}

std::string FormatIpPlus(std::string_view startText, int n) {
    Ipv4Octets o = IpOctets(ParseIp(startText));
    o[3] = uint8_t(o[3] + unsigned(n)); // wraps modulo 256: no carry into the third octet
    return FormatIp(IpFromOctets(o));
}

// Stops at the first character that is not a digit; no digits give 0, and large numbers wrap
// modulo 2^32.
int32_t ParseLeadingDecimal(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    uint32_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10u + uint32_t(text[pos] - '0');
        ++pos;
    }
    return int32_t(negative ? 0u - value : value);
}

} // namespace installer
