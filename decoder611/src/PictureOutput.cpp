#include "PictureOutput.h"

#include <cstring>

namespace zunder {

void PackPlanesToUyvy(const BandLayout& layout, uint8_t* picture) {
    const int32_t pairs = layout.pictureWidth[1];
    for (int32_t r = 0; r < layout.pictureRows; ++r) {
        const int16_t* y = layout.planes[0] + size_t(r) * size_t(layout.planeWidth[0]);
        const int16_t* u = layout.planes[1] + size_t(r) * size_t(layout.planeWidth[1]);
        const int16_t* v = layout.planes[2] + size_t(r) * size_t(layout.planeWidth[2]);
        uint8_t* out = picture + size_t(r) * UyvyRowBytes;
        for (int32_t i = 0; i < pairs; ++i) {
            out[4 * i] = packSample(u[i]);
            out[4 * i + 1] = packSample(y[2 * i]);
            out[4 * i + 2] = packSample(v[i]);
            out[4 * i + 3] = packSample(y[2 * i + 1]);
        }
    }
}

void PaintVbiStripe(const std::array<uint8_t, 200>& stripeBitmap, uint8_t* yuvOut) {
    std::memset(yuvOut, 128, size_t(StripeRows) * UyvyRowBytes);
    for (int32_t row = 0; row < StripeRows; ++row) {
        uint8_t* out = yuvOut + size_t(row) * UyvyRowBytes;
        for (int32_t cell = 0; cell < 10; ++cell) {
            // Only the even bytes (the low halves of 16-bit words) are shown.
            const uint8_t bits = stripeBitmap[size_t(20 * row + 2 * cell)];
            for (int32_t bit = 0; bit < 8; ++bit) {
                const uint8_t luma = (bits & (0x80 >> bit)) ? 255 : 0;
                const int32_t firstPixel = (cell * 8 + bit) * 9;
                for (int32_t p = firstPixel; p < firstPixel + 9; ++p) out[2 * p + 1] = luma;
            }
        }
    }
}

} // namespace zunder
