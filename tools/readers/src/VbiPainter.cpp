/*
 * Makes VBI test data in two stages. DefaultBlock turns a stamp into 30 lines of three bytes, and
 * the two Paint functions draw such lines as bright cells on dark rows of a colour picture or a
 * luma plane. HeaderVbiBlock works apart from these and packs two-byte lines into a
 * one-bit-per-column block.
 */
#include "fixtures/VbiPainter.h"

#include <algorithm>

namespace fixtures {
namespace {

constexpr uint8_t kBright = 235;
constexpr uint8_t kDark = 16;

struct Layout {
    int startRun;
    int firstCell;
    int cellWidth;
};
constexpr Layout kLayouts[3] = {{80, 88, 32}, {4, 4, 44}, {37, 45, 50}};

// Bits count from the top of the first byte: bit 10 is in byte 1, shifted down by 5.
bool lineBit(const std::array<uint8_t, 3>& line, int bit) {
    return bit < 24 && ((line[size_t(bit / 8)] >> (7 - bit % 8)) & 1);
}

bool anyBit(const std::array<uint8_t, 3>& line) { return line[0] | line[1] | line[2]; }

// Columns outside the row are dropped, so a run may start left of it or pass its right edge.
void fillRun(uint8_t* row, uint32_t width, int from, int count, int bytesPerPixel) {
    for (int x = std::max(from, 0); x < from + count && x < int(width); ++x)
        std::fill_n(row + size_t(x) * size_t(bytesPerPixel), bytesPerPixel, kBright);
}

} // namespace

VbiLines DefaultBlock(int m, const VbiStamp& s) {
    VbiLines lines{};
    auto put = [&](int i, uint8_t a, uint8_t b) {
        // Lines outside the block are dropped, so m may be negative or near the end: with m = 25
        // only the first five lines are kept.
        if (i >= 0 && i < 30) lines[size_t(i)] = {a, b, 0};
    };
    put(m, 0xA5, uint8_t(s.flagBits & 0xF0) | uint8_t(s.channel & 0x0F));
    put(m + 1, 0x01, uint8_t((s.channel & 0x0F) << 4));
    // Six lines of two characters hold 12; a longer title is cut and a shorter one filled with
    // zeros.
    for (int j = 0; j < 6; ++j) {
        const size_t c = size_t(2 * j);
        put(m + 2 + j, c < s.title.size() ? uint8_t(s.title[c]) : 0,
            c + 1 < s.title.size() ? uint8_t(s.title[c + 1]) : 0);
    }
    put(m + 8, uint8_t(s.year), uint8_t(s.month));
    put(m + 9, uint8_t(s.day), uint8_t(s.hour));
    put(m + 10, uint8_t(s.minute), uint8_t(s.second));
    put(m + 11, 0xA5, 0x00);
    return lines;
}

void PaintPictureVbi(std::vector<uint8_t>& picture, uint32_t width, uint32_t height, size_t stride,
                     bool bottomUp, int protocol, const VbiLines& lines, int x0) {
    const Layout& layout = kLayouts[std::clamp(protocol, 0, 2)];
    for (uint32_t i = 0; i < 30 && i < height; ++i) {
        uint8_t* row = picture.data() + stride * (bottomUp ? height - 1 - i : i);
        std::fill_n(row, size_t(width) * 3, kDark);
        // A line with no bits stays wholly dark, without even the start run.
        if (!anyBit(lines[i])) continue;
        fillRun(row, width, x0, layout.startRun, 3);
        for (int bit = 0; bit < 24; ++bit)
            if (lineBit(lines[i], bit))
                fillRun(row, width, x0 + layout.firstCell + bit * layout.cellWidth,
                        layout.cellWidth, 3);
    }
}

void PaintLumaVbi(std::vector<uint8_t>& plane, uint32_t width, size_t stride,
                  const VbiLines& lines) {
    // Line i goes to row 2i, and the odd rows between keep their content.
    for (size_t i = 0; i < 30 && 2 * i * stride < plane.size(); ++i) {
        uint8_t* row = plane.data() + 2 * i * stride;
        std::fill_n(row, width, kDark);
        for (int bit = 0; bit < 24; ++bit)
            if (lineBit(lines[i], bit)) fillRun(row, width, 112 + 32 * bit, 32, 1);
    }
}

std::array<uint8_t, 280> HeaderVbiBlock(const std::vector<std::array<uint8_t, 2>>& lines,
                                        int leadingDarkBits, int darkRowsBefore) {
    std::array<uint8_t, 280> block{};
    for (size_t w = 0; w < 140; ++w) block[2 * w + 1] = 0x5A; // ignored high bytes
    int row = darkRowsBefore;
    for (const auto& line : lines) {
        if (row >= 14) break;
        // Bit 0 after the dark lead is the start mark; a cell holds the bits whose 9-column
        // span has its centre inside it.
        auto setBit = [&](int j) {
            // Each row has ten 16-bit words with eight columns in the low byte. With no dark lead,
            // j = 10 sets 0x20 in byte 2 of the row.
            const int at = leadingDarkBits + j;
            if (at < 80) block[size_t(row * 20 + (at / 8) * 2)] |= uint8_t(0x80 >> (at % 8));
        };
        setBit(0);
        for (int j = 1; j < 80; ++j) {
            const int centre = j * 9 + 4;
            for (int n = 0; n < 2; ++n)
                for (int h = 7; h >= 0; --h) {
                    // The first cell spans columns 88 to 119, so it sets bits 10, 11 and 12, whose
                    // centres are 94, 103 and 112.
                    const int start = 88 + 256 * n + 32 * (7 - h);
                    if (centre >= start && centre < start + 32 && ((line[size_t(n)] >> h) & 1))
                        setBit(j);
                }
        }
        ++row;
    }
    return block;
}

} // namespace fixtures
