#include "platform/FittedPicture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

static_assert(std::endian::native == std::endian::little,
              "a 4-byte load of B, G, R must leave them in the low bytes");

namespace platform {
namespace {

// Rows: the source row under the centre of each shown row (top-down).
int sourceRow(int index, int shown, int source) {
    return int((2 * int64_t(index) + 1) * source / (2 * int64_t(shown)));
}

} // namespace

bool FittedPicture::fit(const PictureView& source, int width, int height) {
    if (!begin(source, width, height)) return false;
    fitRows(source, source.height);
    return true;
}

bool FittedPicture::begin(const PictureView& source, int width, int height) {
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
    width_ = width;
    height_ = height;
    sourceWidth_ = source.width;
    sourceHeight_ = source.height;
    fittedRows_ = 0;
    return true;
}

void FittedPicture::fitRows(const PictureView& source, int readyRows) {
    // The columns were chosen for the source begin saw.
    if (!source.isValid() || source.width != sourceWidth_ || source.height != sourceHeight_) return;
    uint32_t* out = pixels_.data() + size_t(width_) * size_t(fittedRows_);
    for (; fittedRows_ < height_; ++fittedRows_) {
        const int fromTop = sourceRow(fittedRows_, height_, source.height);
        if (fromTop >= readyRows) break;
        const size_t rowStart = size_t(source.stride) * size_t(source.height - 1 - fromTop);
        out = fitRow(source.bits + rowStart, source.size - rowStart, out);
    }
}

void FittedPicture::swap(FittedPicture& other) noexcept {
    pixels_.swap(other.pixels_);
    columnOffsets_.swap(other.columnOffsets_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(sourceWidth_, other.sourceWidth_);
    std::swap(sourceHeight_, other.sourceHeight_);
    std::swap(fittedRows_, other.fittedRows_);
}

// One 4-byte load a pixel, B G R and the byte after it, which the alpha replaces: that byte is
// the next pixel's, padding or the next row's, except for the last pixel of the picture's memory
// without padding, which is read byte by byte.
uint32_t* FittedPicture::fitRow(const uint8_t* row, size_t room, uint32_t* out) const {
    size_t wide = columnOffsets_.size();
    while (wide > 0 && size_t(columnOffsets_[wide - 1]) + 4 > room) --wide;
    for (size_t x = 0; x < wide; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, row + columnOffsets_[x], 4);
        *out++ = 0xff000000u | pixel;
    }
    for (size_t x = wide; x < columnOffsets_.size(); ++x) {
        const uint8_t* pixel = row + columnOffsets_[x];
        *out++ = 0xff000000u | uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
    }
    return out;
}

void FittedPicture::clear() {
    pixels_.clear();
    width_ = height_ = sourceWidth_ = sourceHeight_ = fittedRows_ = 0;
}

} // namespace platform
