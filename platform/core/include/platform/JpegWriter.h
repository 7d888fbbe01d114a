#pragma once
// Encodes 24-bit BGR rows as a baseline JPEG at a given quality through libjpeg-turbo, with
// the library's other defaults (the snapshot uses quality 90).
#include "platform/BgrImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class JpegWriter {
public:
    // pixels holds height rows of width x 3 bytes, stride bytes apart, in the given order;
    // quality 1-100 (values outside are clamped). Nothing on failure, with lastError() set.
    std::optional<std::vector<uint8_t>> encode(std::span<const uint8_t> pixels, int width,
                                               int height, size_t stride, RowOrder order,
                                               int quality);
    std::optional<std::vector<uint8_t>> encode(const BgrImage& image, int quality);

    const std::string& lastError() const { return lastError_; }

private:
    std::string lastError_;
};

} // namespace platform
