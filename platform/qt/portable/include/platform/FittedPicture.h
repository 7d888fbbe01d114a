#pragma once
// A picture already stretched to the rectangle it is shown in, top row first, one 32-bit word
// 0xffRRGGBB a pixel (the screen's native layout): painting it is a plain copy, with no
// conversion or scaling per paint. Stretched nearest-pixel from a bottom-up BGR picture, as
// drawPicture stretches. The memory is kept while the size stays the same.
#include "platform/PictureView.h"

#include <cstdint>
#include <vector>

namespace platform {

class FittedPicture {
public:
    // False (and empty) when the source is not valid or the size not positive.
    bool fit(const PictureView& source, int width, int height);
    // The same in steps while the source's rows arrive top first, each fitted while it is still
    // in the cache: begin (false and empty as fit), then fitRows with how many top rows of the
    // source are ready, as often as more arrive.
    bool begin(const PictureView& source, int width, int height);
    void fitRows(const PictureView& source, int readyRows);
    // Every row fitted since begin or fit.
    bool complete() const { return height_ > 0 && fittedRows_ == height_; }
    void swap(FittedPicture& other) noexcept;
    void clear();

    bool empty() const { return pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // width() words a row, rows one after the other.
    const std::uint32_t* bits() const { return pixels_.data(); }

private:
    // The shown pixels of one source row, `room` bytes from its start to the end of the
    // source's memory; returns where the next row goes.
    std::uint32_t* fitRow(const std::uint8_t* row, std::size_t room, std::uint32_t* out) const;

    std::vector<std::uint32_t> pixels_;
    std::vector<int> columnOffsets_; // byte offset in a source row of each shown column
    int width_ = 0;
    int height_ = 0;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int fittedRows_ = 0;
};

} // namespace platform
