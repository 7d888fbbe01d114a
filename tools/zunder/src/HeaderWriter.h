#pragma once
// Hdr611 headers and their VBI bit block, as a recorder writes them.
#include "zunder/Zunder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zunder::enc {

struct FrameTime {
    int32_t year = 2024; // 2000-2099
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

struct FrameHeaderFields {
    uint16_t rateCode = 1; // 30 fps
    uint16_t qualityCode = 0;
    int32_t prevBlock = -1;
    int32_t auxBlock = -1;
    uint16_t blockCount = 1;
    uint16_t contFlag = 0;
    int32_t linkBlockA = -1;
    int32_t linkBlockB = -1;
    int32_t linkBlockC = -1;
    FrameTime time;
    std::array<uint8_t, 10> altTime{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint32_t blockNo = 0;
    bool pal = false;
    // Low 5 bits >= 2: every header carries its standard in VideoFlags bit 7.
    uint8_t videoMode = 2;
    // The VBI bit block, stored at byte 152 (PAL) or 232 (NTSC).
    std::array<uint8_t, 280> vbi{};
};

uint8_t toBcd(int32_t value);
Hdr611 makeHeader(const FrameHeaderFields& fields);

// Two bytes per VBI line, as the header decoder reads them back.
using VbiLine = std::array<uint8_t, 2>;

// The 280-byte bit block: 14 rows of ten 16-bit words, the low byte of each holding 8 bits. Each
// line (at most 14) gets a 9-bit start mark and its 16 data bits in 32-column cells from column
// 88, at 9 columns per bit.
std::array<uint8_t, 280> makeVbiBlock(const std::vector<VbiLine>& lines);

// The lines of a Default VBI block: marker (0xA5, flags and channel), the channel repeated, six
// title lines of two characters, year/month, day/hour, minute/second and the closing 0xA5.
// flags[k] is StatusFlags[k]; channel is 0-15.
std::vector<VbiLine> defaultVbiLines(int32_t channel, const std::array<bool, 4>& flags,
                                     const std::string& title, const FrameTime& time);

} // namespace zunder::enc
