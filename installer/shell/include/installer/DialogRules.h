#pragma once
// The checks of the property and batch-setting dialogs, apart from their Qt windows.
#include <cstdint>
#include <optional>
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

} // namespace installer
