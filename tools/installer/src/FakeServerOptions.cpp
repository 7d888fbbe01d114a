/*
 * Turns an argument list into a FakeServerOptions and computes the values of the numbered devices.
 * Arguments are read as name and value pairs from left to right, and the first bad pair ends the
 * parse with a message. A device depends on its index alone, so the same number gives the same
 * device on each call.
 */
#include "installer_tools/FakeServerOptions.h"

#include "installer/TextConversions.h"

#include <charconv>

namespace installer::tools {

namespace {

// Refuses "12x", because from_chars stops at the x and end falls short of the text; empty or
// overflowing text sets failure. out is written only on success.
bool parseNumber(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

// Pairs before a bad one are already stored in options when this returns false.
bool ParseFakeServerOptions(const std::vector<std::string>& args, FakeServerOptions& options,
                            std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            error = name + ": unknown option or missing value";
            return false;
        }
        const std::string& value = args[++i];
        int number = 0;
        if (name == "--devices" && parseNumber(value, 1, FakeServerOptions::kMostDevices, number)) {
            options.devices = number;
        } else if (name == "--port" && parseNumber(value, 0, 65535, number)) {
            options.port = uint16_t(number);
        } else if (name == "--seconds" && parseNumber(value, 0, 24 * 3600, number)) {
            options.seconds = number;
        } else if (name == "--interface" && !value.empty() && value.size() < 16) {
            // Linux interface names hold 15 characters and a terminator.
            options.interfaceName = value;
        } else {
            error = name + " " + value + ": unknown option or value out of range (--devices 1-" +
                    std::to_string(FakeServerOptions::kMostDevices) +
                    ", --port 0-65535, --seconds 0-86400, --interface NAME)";
            return false;
        }
    }
    return true;
}

CServerProp FakeServerDevice(int i) {
    // For i = 300 high is 1 and low is 44, giving 02-fe-00-00-01-2c and 10.0.1.44.
    const uint8_t high = uint8_t(i >> 8);
    const uint8_t low = uint8_t(i);
    CServerProp device;
    device.mac = {0x02, 0xfe, 0x00, 0x00, high, low};
    device.addresses = {IpFromOctets({10, 0, high, low}),
                        IpFromOctets({255, 255, 0, 0}),
                        IpFromOctets({10, 0, 0, 254}),
                        IpFromOctets({10, 0, 0, 254}),
                        0,
                        0};
    device.httpPort = 80;
    return device;
}

} // namespace installer::tools
