// Backward search for I pictures by their start codes.
#include "mpeg/MpegAnchorScanner.h"

#include <algorithm>
#include <vector>

#include "mpeg/MpegTables.h"

namespace mpeg {

MpegAnchor MpegAnchorScanner::FindLast(std::span<const std::uint8_t> bytes, std::int64_t base,
                                       bool systemStream, std::int64_t before) {
    MpegAnchor last;
    std::int64_t packet = -1;
    // A picture start code needs the two bytes after it for its coding type.
    for (std::size_t i = 0; i + 6 <= bytes.size() && base + std::int64_t(i) < before; ++i) {
        if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1) continue;
        const std::uint8_t code = bytes[i + 3];
        const std::int64_t at = base + std::int64_t(i);
        if (code == 0xE0) packet = at;
        if (code != 0x00) continue;
        // temporal_reference (10 bits), then picture_coding_type (3 bits).
        const int type = (bytes[i + 5] >> 3) & 7;
        if (type == I_TYPE || type == D_TYPE) last = {at, systemStream ? packet : at};
    }
    return last;
}

MpegAnchor MpegAnchorScanner::LastBefore(std::int64_t before) const {
    std::vector<std::uint8_t> bytes;
    for (std::int64_t window = kFirstWindow; window <= kMaxWindow; window *= 2) {
        const std::int64_t start = std::max<std::int64_t>(0, before - window);
        // Six bytes past `before` hold the coding type of a start code just before it.
        bytes.resize(static_cast<std::size_t>(before - start + 6));
        bytes.resize(read_(start, bytes.data(), bytes.size()));
        const MpegAnchor found = FindLast(bytes, start, systemStream_, before);
        if (found.Found()) return found;
        if (start == 0) break;
    }
    return {};
}

} // namespace mpeg
