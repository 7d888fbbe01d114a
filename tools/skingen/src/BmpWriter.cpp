/*
 * Writes the 54 header bytes and then the rows into one growing vector. put16 and put32 emit the
 * low byte first, so the output doesn't depend on the host's byte order.
 */
#include "BmpWriter.h"

#include <cstring>

namespace skingen {
namespace {

void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

} // namespace

std::vector<uint8_t> encodeBmp24(const platform::BgrImage& image) {
    constexpr uint32_t kHeaders = 14 + 40;
    // Rounds up to a multiple of four: a width of 5 gives 15 bytes, stored as 16.
    const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * uint32_t(image.height);
    std::vector<uint8_t> out;
    out.reserve(kHeaders + dataBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaders + dataBytes);
    put32(out, 0);
    put32(out, kHeaders);
    put32(out, 40);
    put32(out, uint32_t(image.width));
    put32(out, uint32_t(image.height)); // positive: bottom-up
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // BI_RGB
    put32(out, dataBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const size_t start = out.size();
        // The resize zeroes the padding; the copy then fills only the image's own stride, which
        // must not exceed rowBytes.
        out.resize(start + rowBytes, 0);
        std::memcpy(&out[start], &image.pixels[size_t(y) * image.stride()], image.stride());
    }
    return out;
}

} // namespace skingen
