#pragma once
// One video server's network values: the MAC that identifies it and the seven values that the
// installer reads and sets. Fields are reached by index 0 to 7 (MAC, IP address, subnet mask,
// gateway, DNS1, DNS2, DNS3, HTTP port), as text or as the 34-byte `ServerPropRecord`.
#include "installer/TextConversions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace installer {

inline constexpr size_t kServerPropRecordSize = 34;
inline constexpr int kServerPropFieldCount = 8;
inline constexpr int kFieldMac = 0;
inline constexpr int kFieldIpAddress = 1;
inline constexpr int kFieldSubnetMask = 2;
inline constexpr int kFieldGateway = 3;
inline constexpr int kFieldHttpPort = 7;

class CServerProp {
public:
    MacBytes mac{};
    // IP address, subnet mask, gateway, DNS1, DNS2, DNS3 (fields 1 to 6), network byte order.
    std::array<uint32_t, 6> addresses{};
    uint32_t httpPort = 0; // host order; 0 to 65535 when set through text

    // Field text by index; false only for an index outside 0 to 7.
    bool GetFieldText(int index, std::string& text) const;
    std::string GetFieldText(int index) const;
    // Index 0 through `ParseMac`, 1 to 6 through `ParseIp`, 7 keeps the low 16 bits of the
    // leading decimal value ("70000" gives 4464). Nothing is refused; false only for a bad index.
    bool SetFieldText(int index, std::string_view text);

    std::string MacText() const { return FormatMac(mac); }

    void CopyFrom(const CServerProp& other, bool withMac);
    // MAC and the seven values equal.
    bool IsEqual(const CServerProp& other) const;

    // The 34-byte record: MAC, six addresses in octet order, port as 32-bit little-endian.
    void ToRecord(std::span<uint8_t, kServerPropRecordSize> out) const;
    void FromRecord(std::span<const uint8_t, kServerPropRecordSize> in);

    // The private MIME type of the installer's clipboard block, named after the registered
    // format name "{0E861DFF-B368-466d-A687-9E44F626611E}".
    static std::string GetClipboardFormat();
};

} // namespace installer
