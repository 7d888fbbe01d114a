#include "YuvToRgb.h"

#include <algorithm>
#include <cstring>

namespace zunder {
namespace {

constexpr int32_t Width = 720;
constexpr int32_t ChromaWidth = 360;

int32_t mulHigh(int32_t x, int32_t tap) { return (x * tap) >> 16; }
int32_t saturate16(int32_t v) { return std::clamp(v, -32768, 32767); }
uint8_t clampByte(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

struct Bgr {
    uint8_t b, g, r;
};

// Studio-range conversion in Q13 factors with the 16-bit high-half products.
Bgr convertPixel(uint8_t y, uint8_t u, uint8_t v) {
    const int32_t luma = mulHigh((y > 16 ? y - 16 : 0) * 8, 9576);
    const int32_t cb = (int32_t(u) - 128) * 8;
    const int32_t cr = (int32_t(v) - 128) * 8;
    const int32_t red = saturate16(luma + mulHigh(cr, 13123));
    const int32_t green = saturate16(luma + saturate16(mulHigh(cb, -3218) + mulHigh(cr, -6686)));
    const int32_t blue = saturate16(luma + mulHigh(cb, 16591));
    return {clampByte(blue), clampByte(green), clampByte(red)};
}

} // namespace

size_t planarSize(int32_t rows) {
    const size_t chromaRows = size_t(rows + 1) / 2;
    return size_t(Width) * size_t(rows) + 2 * size_t(ChromaWidth) * chromaRows;
}

void SplitUyvyToPlanar(const uint8_t* uyvy, int32_t rows, uint8_t* planar) {
    const size_t chromaRows = size_t(rows + 1) / 2;
    uint8_t* yPlane = planar;
    uint8_t* uPlane = planar + size_t(Width) * size_t(rows);
    uint8_t* vPlane = uPlane + size_t(ChromaWidth) * chromaRows;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* in = uyvy + size_t(r) * size_t(Width) * 2;
        uint8_t* y = yPlane + size_t(r) * Width;
        for (int32_t i = 0; i < ChromaWidth; ++i) {
            y[2 * i] = in[4 * i + 1];
            y[2 * i + 1] = in[4 * i + 3];
        }
        if (r % 2 != 0) continue;  // the chroma of odd rows is dropped
        uint8_t* u = uPlane + size_t(r / 2) * ChromaWidth;
        uint8_t* v = vPlane + size_t(r / 2) * ChromaWidth;
        for (int32_t i = 0; i < ChromaWidth; ++i) {
            u[i] = in[4 * i];
            v[i] = in[4 * i + 2];
        }
    }
}

void YuvToRgb24(const uint8_t* planar, int32_t rows, uint8_t* rgb) {
    const size_t chromaRows = size_t(rows + 1) / 2;
    const uint8_t* yPlane = planar;
    const uint8_t* uPlane = planar + size_t(Width) * size_t(rows);
    const uint8_t* vPlane = uPlane + size_t(ChromaWidth) * chromaRows;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* y = yPlane + size_t(r) * Width;
        const uint8_t* u = uPlane + size_t(r / 2) * ChromaWidth;
        const uint8_t* v = vPlane + size_t(r / 2) * ChromaWidth;
        uint8_t* out = rgb + size_t(rows - 1 - r) * RgbRowBytes;
        for (int32_t x = 0; x < Width; ++x) {
            const Bgr px = convertPixel(y[x], u[x / 2], v[x / 2]);
            out[3 * x] = px.b;
            out[3 * x + 1] = px.g;
            out[3 * x + 2] = px.r;
        }
    }
}

} // namespace zunder
