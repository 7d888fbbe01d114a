#pragma once
// How a page's boxes are read into a record, and which input is refused: text that does not fit
// its 260-byte field, a port outside 1-65535, a "Max size" outside 0 to kMaxSizeLimitMB.
#include "recorder/CHANNEL_INFO.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace recorder {

// 4 TiB per channel: far beyond any recording, far below where a negative number would wrap.
inline constexpr uint32_t kMaxSizeLimitMB = 4u << 20;
inline constexpr size_t kMaxFieldTextLength = kChannelTextSize - 1;

// The number as atol reads it: leading blanks, an optional sign, the leading digits; 0 when
// there are none. Saturates instead of overflowing.
int64_t readDecimalLikeAtol(std::string_view text);

// The "Max size" box as a record value, or none when it is outside 0 to kMaxSizeLimitMB.
std::optional<uint32_t> parseMaxSize(std::string_view text);

// What the page says under "Max size": the smallest size a recording runs with as given.
std::string maxSizeHint();

// An empty port (the camera client then uses 80) or 1 to 5 digits of a value from 1 to 65535.
bool isValidPortText(std::string_view text);

bool fitsTextField(std::string_view text);

// The text cut to fit a record's text field, never inside a UTF-8 sequence.
std::string cutToTextField(std::string_view text);

// A list position as a record value: the selection when there is one, else the previous value,
// pulled into the table when it lies outside (rowCount rows).
uint32_t rowFromSelection(int selection, uint32_t previous, uint32_t rowCount);

// A stored row pulled into a table of rowCount rows (the last row when beyond).
uint32_t clampRow(uint32_t row, uint32_t rowCount);

// The rows of a request table (CameraTable ...), without the null row that ends it.
template <typename Row, size_t N>
constexpr uint32_t tableRowCount(const std::array<Row, N>&) {
    return uint32_t(N - 1);
}

} // namespace recorder
