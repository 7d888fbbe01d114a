#pragma once
// One video server's properties as read from a "DVR_MACHINE_PROPERTY" clipboard block: lines of
// key, colon, value, each ending in CR LF, closed by "==========". Values are kept as the text
// after the first colon, unconverted.
#include <string>
#include <string_view>

namespace recorder {

class CDeviceProperty {
public:
    virtual ~CDeviceProperty() = default;

    // Reads one block from the front of the text and removes the lines it read. False on an
    // empty line, a line without a colon, an unknown key or no CR LF before the closing line.
    bool FromText(std::string& text);
    void Clear();
    // The characters before the first CR LF; the text keeps what follows it. False (line empty,
    // text unchanged) when no CR LF is left.
    static bool ReadLine(std::string& line, std::string& text);
    bool ParseLine(std::string_view line);
    // False for a key other than the nine, which are case-sensitive.
    bool SetField(std::string_view key, std::string_view value);

    std::string Model;
    std::string MacAddress;
    std::string IPAddress;
    std::string SubnetMask;
    std::string Gateway;
    std::string DNS1;
    std::string DNS2;
    std::string DNS3;
    std::string Port;
};

} // namespace recorder
