/*
 * Fills the frame header from plain fields and builds the VBI bit block that goes into it.
 * defaultVbiLines produces byte pairs, makeVbiBlock draws them as rows of bits, and makeHeader
 * copies the finished block to the place its standard requires.
 */
#include "HeaderWriter.h"

#include <cstring>

namespace zunder::enc {

// Keeps the last two decimal digits, one per nibble: 47 becomes 0x47.
uint8_t toBcd(int32_t value) { return uint8_t(((value / 10) % 10) << 4 | (value % 10)); }

Hdr611 makeHeader(const FrameHeaderFields& f) {
    Hdr611 h;
    // Zeroes fields not set below, so no indeterminate bytes reach the output.
    std::memset(&h, 0, sizeof h);
    const uint8_t sync[4] = {0x34, 0x12, 0x78, 0x56};
    std::memcpy(h.Sync, sync, 4);
    h.RateCode = f.rateCode;
    h.QualityCode = f.qualityCode;
    h.PrevBlock = f.prevBlock;
    h.AuxBlock = f.auxBlock;
    h.BlockCount = f.blockCount;
    h.ContFlag = f.contFlag;
    h.LinkBlockA = f.linkBlockA;
    h.LinkBlockB = f.linkBlockB;
    h.LinkBlockC = f.linkBlockC;
    const uint8_t time[6] = {toBcd(f.time.second), toBcd(f.time.minute), toBcd(f.time.hour),
                             toBcd(f.time.day),    toBcd(f.time.month),  toBcd(f.time.year - 2000)};
    std::memcpy(h.FrameTime, time, 6);
    std::memcpy(h.AltTime, f.altTime.data(), 10);
    h.BlockNo = f.blockNo;
    h.VideoFlags = f.pal ? 0x80 : 0x00;
    h.VideoMode = f.videoMode;
    std::memcpy(h.VbiArea + (f.pal ? 0 : 232 - 152), f.vbi.data(), f.vbi.size());
    return h;
}

std::array<uint8_t, 280> makeVbiBlock(const std::vector<VbiLine>& lines) {
    constexpr int32_t BitsPerRow = 80;
    constexpr int32_t ColumnsPerBit = 9;
    constexpr int32_t MarkBits = 9;
    std::array<uint8_t, 280> block{};
    for (size_t row = 0; row < lines.size() && row < 14; ++row) {
        for (int32_t k = 0; k < BitsPerRow; ++k) {
            bool on = k < MarkBits;
            // Each bit is sampled at the middle of its 9 columns. Bit 10 has its centre at 94,
            // inside the first cell (88-119), so it shows bit 7 of the line's first byte; bits 11
            // and 12 repeat it.
            const int32_t centre = ColumnsPerBit * k + ColumnsPerBit / 2;
            for (int32_t n = 0; n < 2 && !on; ++n) {
                for (int32_t h = 7; h >= 0; --h) {
                    const int32_t start = 88 + 256 * n + 32 * (7 - h);
                    if (centre >= start && centre < start + 32 && (lines[row][size_t(n)] >> h & 1))
                        on = true;
                }
            }
            // A row is 20 bytes and only even bytes are used: bit 10 of row 1 sets 0x20 in byte
            // 22.
            if (on) block[20 * row + 2 * size_t(k / 8)] |= uint8_t(0x80 >> (k % 8));
        }
    }
    return block;
}

std::vector<VbiLine> defaultVbiLines(int32_t channel, const std::array<bool, 4>& flags,
                                     const std::string& title, const FrameTime& time) {
    // Flags 1, 2, 3 and 0 fill bits 7 down to 4, leaving the low nibble for the channel: flag 1
    // with channel 3 gives 0x83.
    const uint8_t status = uint8_t((flags[1] ? 0x80 : 0) | (flags[2] ? 0x40 : 0) |
                                   (flags[3] ? 0x20 : 0) | (flags[0] ? 0x10 : 0));
    std::vector<VbiLine> lines;
    lines.push_back({0xA5, uint8_t(status | (channel & 0x0F))});
    lines.push_back({0x00, uint8_t((channel & 0x0F) << 4)});
    // A short title is filled with zero bytes and a longer one is cut at 12 characters, so the
    // number of lines is fixed at 12.
    for (size_t i = 0; i < 12; i += 2) {
        const uint8_t first = i < title.size() ? uint8_t(title[i]) : 0;
        const uint8_t second = i + 1 < title.size() ? uint8_t(title[i + 1]) : 0;
        lines.push_back({first, second});
    }
    // Date and time are plain binary here, unlike the BCD in the header's FrameTime.
    lines.push_back({uint8_t(time.year - 2000), uint8_t(time.month)});
    lines.push_back({uint8_t(time.day), uint8_t(time.hour)});
    lines.push_back({uint8_t(time.minute), uint8_t(time.second)});
    lines.push_back({0xA5, 0x00});
    return lines;
}

} // namespace zunder::enc
