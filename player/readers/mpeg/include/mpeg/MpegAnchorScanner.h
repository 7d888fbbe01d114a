#pragma once
// MpegAnchorScanner: finds the I pictures of a recording in its bytes, so that a backward step
// can land on the one before a picture and decode forward from it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "mpeg/MpegAnchor.h"

namespace mpeg {

class MpegAnchorScanner {
public:
    // read(offset, buffer, size) returns the bytes read (fewer at the end of the file).
    using ReadAt = std::function<std::size_t(std::int64_t, std::uint8_t*, std::size_t)>;

    MpegAnchorScanner(ReadAt read, bool systemStream)
        : read_(std::move(read)), systemStream_(systemStream) {}

    // The last I picture whose start code begins before `before`; not Found() when there is
    // none within kMaxWindow bytes.
    MpegAnchor LastBefore(std::int64_t before) const;

    // The same within one stretch of bytes that starts at file offset `base`. The landing of
    // a pack stream's picture stays -1 when its packet start is not in the stretch.
    static MpegAnchor FindLast(std::span<const std::uint8_t> bytes, std::int64_t base,
                               bool systemStream, std::int64_t before);

    static constexpr std::int64_t kFirstWindow = 16 * 1024;
    static constexpr std::int64_t kMaxWindow = 32 * 1024 * 1024;

private:
    ReadAt read_;
    bool systemStream_;
};

} // namespace mpeg
