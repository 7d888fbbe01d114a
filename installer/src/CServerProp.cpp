/*
 * Holds one device's MAC, addresses and HTTP port, and converts them between numbered text fields
 * and the fixed-size binary record that the device archive and the clipboard block both carry. The
 * text getters and setters share one field numbering, and the two record methods must keep to the
 * same layout.
 */
#include "installer/CServerProp.h"

#include "installer/InstallerTexts.h"
#include "platform/ByteReader.h"

#include <algorithm>
#include <cstdio>

namespace installer {

bool CServerProp::GetFieldText(int index, std::string& text) const {
    if (index == kFieldMac) {
        text = FormatMac(mac);
    } else if (index >= kFieldIpAddress && index < kFieldHttpPort) {
        // The address fields are numbered from 1, so field 1 lives in slot 0.
        text = FormatIp(addresses[size_t(index - 1)]);
    } else if (index == kFieldHttpPort) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", int32_t(httpPort)); // "%d" of the stored value
        text = digits;
    } else {
        return false;
    }
    return true;
}

// An unknown index gives an empty text, because the false result is dropped here.
std::string CServerProp::GetFieldText(int index) const {
    std::string text;
    GetFieldText(index, text);
    return text;
}

bool CServerProp::SetFieldText(int index, std::string_view text) {
    if (index == kFieldMac) {
        mac = ParseMac(text);
    } else if (index >= kFieldIpAddress && index < kFieldHttpPort) {
        addresses[size_t(index - 1)] = ParseIp(text);
    } else if (index == kFieldHttpPort) {
        // Only the low 16 bits stay: a parsed 65616 is stored as 80. FromRecord takes all 32 bits
        // as they come.
        httpPort = uint32_t(ParseLeadingDecimal(text)) & 0xffffu;
    } else {
        return false;
    }
    return true;
}

// Without withMac the target keeps its own identity and takes over only the settings.
void CServerProp::CopyFrom(const CServerProp& other, bool withMac) {
    if (withMac) mac = other.mac;
    addresses = other.addresses;
    httpPort = other.httpPort;
}

bool CServerProp::IsEqual(const CServerProp& other) const {
    return mac == other.mac && addresses == other.addresses && httpPort == other.httpPort;
}

// The MAC bytes come first, then each address low byte first (0x01020304 becomes 04 03 02 01),
// then the port in a full 32-bit word.
void CServerProp::ToRecord(std::span<uint8_t, kServerPropRecordSize> out) const {
    std::copy(mac.begin(), mac.end(), out.begin());
    size_t at = mac.size();
    for (uint32_t address : addresses) {
        platform::storeU32Le(out.data() + at, address);
        at += 4;
    }
    platform::storeU32Le(out.data() + at, httpPort);
}

void CServerProp::FromRecord(std::span<const uint8_t, kServerPropRecordSize> in) {
    std::copy_n(in.begin(), mac.size(), mac.begin());
    size_t at = mac.size();
    for (uint32_t& address : addresses) {
        address = platform::loadU32Le(in.data() + at);
        at += 4;
    }
    httpPort = platform::loadU32Le(in.data() + at);
}

std::string CServerProp::GetClipboardFormat() {
    return "application/x-" + std::string(texts::kClipboardFormatName);
}

} // namespace installer
