#pragma once
// Text forms of MAC and IPv4 values shared by the device list, the packets and the dialogs.
//
// IPv4 addresses are held as unsigned 32-bit values in network byte order: the four octets in
// address order, read as a little-endian word (what inet_addr gives on the little-endian hosts
// the ".fwp" and clipboard formats were made on). Never apply htonl to a stored value.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

using MacBytes = std::array<uint8_t, 6>;
using Ipv4Octets = std::array<uint8_t, 4>;

inline constexpr MacBytes kBroadcastMac{0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
inline constexpr uint32_t kInvalidIp = 0xffffffffu; // inet_addr's INADDR_NONE

// "%.2x-%.2x-%.2x-%.2x-%.2x-%.2x"
std::string FormatMac(const MacBytes& mac);
// Reads "%x-%x-%x-%x-%x-%x" and keeps the low byte of each group; groups that are missing
// (the scan stopped early) are zero.
MacBytes ParseMac(std::string_view text);

// Dotted decimal text of a network-order address (inet_ntoa).
std::string FormatIp(uint32_t address);
// Network-order address of dotted text (inet_addr, including its shorter and octal/hex forms);
// 255.255.255.255 for text that is not an address.
uint32_t ParseIp(std::string_view text);
// Start text through inet_addr, then n added to the last octet modulo 256 without carry.
std::string FormatIpPlus(std::string_view startText, int n);

// The leading decimal number of a text as atoi reads it (blanks, sign, digits), wrapping
// modulo 2^32 where atoi would overflow.
int32_t ParseLeadingDecimal(std::string_view text);

uint32_t IpFromOctets(const Ipv4Octets& octets);
Ipv4Octets IpOctets(uint32_t address);

} // namespace installer
