#pragma once
// Decodes a JPEG picture held in memory to 24-bit BGR through libjpeg-turbo (stands in for
// TJPEGImage). Damaged data gives a clear failure, never exit() or a crash; a picture with
// more pixels than the cap is refused before anything is allocated for it.
#include "platform/BgrImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

struct JpegSize {
    int width = 0;
    int height = 0;
};

class JpegReader {
public:
    static constexpr uint64_t kDefaultMaxPixels = 4096ull * 4096;

    explicit JpegReader(uint64_t maxPixels = kDefaultMaxPixels) : maxPixels_(maxPixels) {}

    // The picture size from the headers alone.
    std::optional<JpegSize> readSize(std::span<const uint8_t> jpeg);
    // Decodes into a caller's rows, stride bytes apart: picture row r (from the top) goes to
    // target row r (TopDown) or height - 1 - r (BottomUp). Rows that fall outside the target
    // and bytes beyond the stride are dropped, so a picture of any size is safe. On failure
    // the target may hold part of the picture.
    bool decodeInto(std::span<const uint8_t> jpeg, std::span<uint8_t> target, size_t stride,
                    RowOrder order);
    // Decodes into a new top-down picture.
    std::optional<BgrImage> decode(std::span<const uint8_t> jpeg);

    // Size of the last picture whose headers were read; 0 x 0 when none were.
    JpegSize lastSize() const { return lastSize_; }
    // Why the last call failed (the library's message, or ours for the cap).
    const std::string& lastError() const { return lastError_; }

private:
    uint64_t maxPixels_;
    JpegSize lastSize_;
    std::string lastError_;
};

} // namespace platform
