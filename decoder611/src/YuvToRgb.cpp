#include "YuvToRgb.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zunder {
namespace {

constexpr int32_t Width = 720;
constexpr int32_t ChromaWidth = 360;

int32_t mulHigh(int32_t x, int32_t tap) { return (x * tap) >> 16; }
int32_t saturate16(int32_t v) { return std::clamp(v, -32768, 32767); }

// Y' = P(sat(Y - 16) x 8, 9576) for every byte value.
struct LumaTable {
    std::array<int16_t, 256> values{};
    constexpr LumaTable() {
        for (int32_t y = 0; y < 256; ++y) values[size_t(y)] = int16_t(((y > 16 ? y - 16 : 0) * 8 * 9576) >> 16);
    }
};
constexpr LumaTable Luma;

// The chroma terms of one pixel pair in Q13 factors with the 16-bit high-half products. The
// additions saturate to 16 bits, which these small values never reach.
struct ChromaTerms {
    int32_t red, green, blue;
};

ChromaTerms chromaTerms(uint8_t u, uint8_t v) {
    const int32_t cb = (int32_t(u) - 128) * 8;
    const int32_t cr = (int32_t(v) - 128) * 8;
    return {mulHigh(cr, 13123), saturate16(mulHigh(cb, -3218) + mulHigh(cr, -6686)), mulHigh(cb, 16591)};
}

// Y' is 0-279 and the chroma terms stay within -260-257, so the sums (-260-536) never reach
// the 16-bit saturation; clamping to a byte is a table lookup over that range, with room.
constexpr int32_t ClampOffset = 512;
constexpr int32_t ClampEntries = 1536;
struct ClampTable {
    std::array<uint8_t, ClampEntries> values{};
    constexpr ClampTable() {
        for (int32_t i = 0; i < ClampEntries; ++i) values[size_t(i)] = uint8_t(std::clamp(i - ClampOffset, 0, 255));
    }
};
constexpr ClampTable Clamp;

inline void writePixel(uint8_t* out, int32_t luma, const ChromaTerms& c) {
    out[0] = Clamp.values[size_t(luma + c.blue + ClampOffset)];
    out[1] = Clamp.values[size_t(luma + c.green + ClampOffset)];
    out[2] = Clamp.values[size_t(luma + c.red + ClampOffset)];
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
        for (int32_t i = 0; i < ChromaWidth; ++i) {
            const ChromaTerms c = chromaTerms(u[i], v[i]);
            writePixel(out + 6 * i, Luma.values[y[2 * i]], c);
            writePixel(out + 6 * i + 3, Luma.values[y[2 * i + 1]], c);
        }
    }
}

} // namespace zunder
