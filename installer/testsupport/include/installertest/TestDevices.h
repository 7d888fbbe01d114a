/*
 * Builds device records from address texts, and raw byte buffers for datagrams or files, so that
 * tests state only the values they care about.
 */
#pragma once
// Device records for the installer tests.
#include "installer/CServerProp.h"

#include <string>
#include <vector>

namespace installer::test {

inline CServerProp MakeDevice(const std::string& mac, const std::string& ip,
                              const std::string& mask = "255.255.255.0",
                              const std::string& gateway = "192.168.1.1", int port = 80) {
    CServerProp prop;
    prop.SetFieldText(kFieldMac, mac);
    prop.SetFieldText(kFieldIpAddress, ip);
    prop.SetFieldText(kFieldSubnetMask, mask);
    prop.SetFieldText(kFieldGateway, gateway);
    // The three DNS fields are addressed by number and get a zero address rather than staying
    // unset.
    for (int dns = 4; dns <= 6; ++dns) prop.SetFieldText(dns, "0.0.0.0");
    prop.SetFieldText(kFieldHttpPort, std::to_string(port));
    return prop;
}

// The device of the saved-file examples: 00-0c-29-3a-b2-f0 at 192.168.1.10, port 80.
inline CServerProp ExampleDevice() { return MakeDevice("00-0c-29-3a-b2-f0", "192.168.1.10"); }

// Takes ints so that callers need no casts; each keeps its low 8 bits, so 256 becomes 0 and -1
// becomes 0xff.
inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(uint8_t(v));
    return bytes;
}

// Adds the characters alone, with no terminating zero.
inline void Append(std::vector<uint8_t>& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

} // namespace installer::test
