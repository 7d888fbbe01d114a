#pragma once
// The bytes of the 30 VBI lines at the top of a picture, each line up to 3 bytes filled from
// bit 7 down. Rows and columns outside the picture count as dark.
#include <cstddef>
#include <cstdint>

struct VbiLineBytes {
    static constexpr int Lines = 30;
    uint8_t b[Lines][3] = {};
};

// A picture seen as brightness values: one byte of each pixel.
struct VbiPicture {
    const uint8_t* data = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    size_t stride = 0;
    uint32_t bytesPerPixel = 3;
    uint32_t brightnessOffset = 1; // green of a B, G, R pixel
    bool bottomUp = false;

    // Brightness at column x of picture row `row` counted from the top; 0 outside.
    int brightness(int64_t x, int64_t row) const;
};

// ".dvr" lines: line i is picture row i from the top, read by the protocol's cell layout.
VbiLineBytes ReadPictureLines(const VbiPicture& picture, int protocol);
// ".mpg" lines: line i is row 2i of the luma plane, cells of 32 columns from column 112.
VbiLineBytes ReadLumaLines(const VbiPicture& luma);
