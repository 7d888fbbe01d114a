#include "platform/FittedPicture.h"

#include <algorithm>

namespace platform {
namespace {

// Rows: the source row under the centre of each shown row (top-down).
int sourceRow(int index, int shown, int source) {
    return int((2 * int64_t(index) + 1) * source / (2 * int64_t(shown)));
}

} // namespace

bool FittedPicture::fit(const PictureView& source, int width, int height) {
    if (!source.isValid() || width <= 0 || height <= 0) {
        clear();
        return false;
    }
    pixels_.resize(size_t(width) * size_t(height));
    columnOffsets_.resize(size_t(width));
    // Columns step in 16.16 fixed point from just before the first centre, as Qt's raster
    // engine steps, so the same source columns are taken.
    const int64_t step = (int64_t(source.width) << 16) / width;
    int64_t position = ((int64_t(source.width) << 15) + width - 1) / width - 1;
    for (int x = 0; x < width; ++x, position += step)
        columnOffsets_[size_t(x)] = 3 * int(std::min<int64_t>(position >> 16, source.width - 1));
    uint32_t* out = pixels_.data();
    for (int y = 0; y < height; ++y) {
        const int fromTop = sourceRow(y, height, source.height);
        const uint8_t* row =
            source.bits + size_t(source.stride) * size_t(source.height - 1 - fromTop);
        for (int offset : columnOffsets_) {
            const uint8_t* pixel = row + offset;
            *out++ = 0xff000000u | uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
        }
    }
    width_ = width;
    height_ = height;
    return true;
}

void FittedPicture::clear() {
    pixels_.clear();
    width_ = height_ = 0;
}

} // namespace platform
