#pragma once
// The device's web address for Open Web: string 109 filled with the address text, then the port.
#include <string>
#include <string_view>

namespace installer {

std::string FormatOpenWebUrl(std::string_view address, std::string_view port);

} // namespace installer
