#pragma once
// The 236-byte datagram of the device protocol: queries and set commands the installer
// broadcasts, replies and error replies the video servers send back.
//
//   0 signature (40, NUL-terminated)   40 session id (40, NUL-terminated)
//  80 length 236 (u16 LE)   82 reserved   83 opcode   84 MAC (6)   90 reserved (2)
//  92 IP address, subnet mask, gateway, DNS1, DNS2, DNS3 (4 each, octets in address order)
// 116 HTTP port (u16 big-endian)   118 reserved (98)   216 error text (20, NUL-terminated)
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace installer {

inline constexpr size_t kDevicePacketSize = 236;
using DevicePacket = std::array<uint8_t, kDevicePacketSize>;

namespace packet {
inline constexpr size_t kSignature = 0;
inline constexpr size_t kSessionId = 40;
inline constexpr size_t kTextArea = 40;
inline constexpr size_t kLength = 80;
inline constexpr size_t kReserved = 82;
inline constexpr size_t kOpcode = 83;
inline constexpr size_t kMac = 84;
inline constexpr size_t kAddresses = 92;
inline constexpr size_t kHttpPort = 116;
inline constexpr size_t kErrorText = 216;
inline constexpr size_t kErrorTextSize = 20;
// A reply must hold at least everything up to the end of the port.
inline constexpr size_t kShortestReply = 118;

inline constexpr uint8_t kQuery = 0;
inline constexpr uint8_t kSet = 1;
inline constexpr uint8_t kReply = 2;
inline constexpr uint8_t kErrorReply = 3;
} // namespace packet

// The text the devices and the installer share at offset 0 (at most 39 characters).
inline constexpr std::string_view kDeviceProtocolSignature = "VIDEO SERVER NETWORK SETUP 1.0";
static_assert(kDeviceProtocolSignature.size() < packet::kTextArea);

inline constexpr uint16_t kDeviceLocalPort = 58798;
inline constexpr uint16_t kDeviceDestinationPort = 58797;
inline constexpr size_t kReceiveBufferSize = 1024;
inline constexpr size_t kLargestDatagram = 1023;

} // namespace installer
