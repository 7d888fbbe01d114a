#pragma once
// A 24-bit picture as DrawDib takes it: rows of blue, green, red bytes, the bottom row first,
// each row `stride` bytes apart. The view owns nothing.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

struct PictureView {
    const std::uint8_t* bits = nullptr;
    std::size_t size = 0; // bytes available at bits
    int width = 0;
    int height = 0;
    int stride = 0;

    // True when every row of width x 3 bytes lies inside size.
    bool isValid() const;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0; // y counts from the picture's top
    bool operator==(const PixelRect&) const = default;
};

struct DrawPlan {
    PixelRect source;      // inside the picture
    PixelRect destination; // the part of the target rectangle that source maps to
};

// A source rectangle reaching outside the picture is clipped to the picture's real size and
// the destination shrinks in proportion, so nothing is read outside the picture. None when
// nothing is left to draw.
std::optional<DrawPlan> planPictureDraw(int pictureWidth, int pictureHeight, PixelRect source,
                                        PixelRect destination);

// Bytes per row of a 24-bit DIB of that width: width x 3 raised to a multiple of 4.
int dibStride(int width);

} // namespace platform
