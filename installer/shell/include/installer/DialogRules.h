#pragma once
// The checks of the property and batch-setting dialogs, apart from their Qt windows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace installer {

inline constexpr uint32_t kLargestPort = 65535;

// The property dialog's port edit keeps a change only while its decimal value lies in 0 to
// 65535 (an empty edit counts as 0).
bool PortEditAccepts(std::string_view text);

// The batch dialog's data exchange: the port as an unsigned number in 0 to 65535, or none
// (empty, not a number, out of range).
std::optional<uint32_t> BatchPortValue(std::string_view text);

// The highest last field of the batch dialog's start address for count rows, so that the last
// address given (start + count - 1) is at most 254.
inline int BatchStartLastFieldUpper(int count) { return 255 - count; }

// What a field of the address control shows once the user leaves it: the digits as a number
// without leading zeros ("019" -> "19"), lowered to high when above; an empty field stays empty
// (it reads as 0).
std::string SettledIpField(std::string_view digits, int high = 255);

// The four octets of a dotted address pasted or dropped into the address control ("10.1.2.3",
// blanks around it allowed), or none for anything else.
std::optional<std::array<int, 4>> PastedIpAddress(std::string_view text);

// True for a text of digits only (and not empty): what a single address field may take.
bool IsDigitsOnly(std::string_view text);

} // namespace installer
