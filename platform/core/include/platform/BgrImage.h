#pragma once
// A 24-bit picture: rows of width x 3 bytes, blue, green, red, top row first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class RowOrder { TopDown, BottomUp };

struct BgrImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    size_t stride() const { return size_t(width) * 3; }
};

} // namespace platform
