#pragma once
// Assembles the compressed data of one frame: the stream header, then the 42 bands in the
// decoder's band order, each behind a delimiter word (the first right after the stream header).
#include "BandGeometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zunder::enc {

inline constexpr int32_t ClassAuto = -2;  // the shorter of the two codings
inline constexpr int32_t ClassEmpty = -1; // band type 143: all zeros

struct BandData {
    int32_t codingClass = ClassAuto; // 0, 1, ClassAuto or ClassEmpty
    int16_t quantiser = 0;
    std::vector<int16_t> coefficients; // width x height, row by row
};

// Indexed by band number.
using FrameBands = std::array<BandData, BandCount>;

struct FrameWriteOptions {
    uint8_t streamMark = 0x40; // '@' or 'A'
    bool padToBlock = true;    // pad the data to whole 512-byte blocks
};

// The frame data. No word inside a band is 0xFFFFFFFF: a coefficient whose code would form one
// is moved one step towards zero (or, as a last resort, the band is sent empty). Coefficients
// changed that way are written back into bands.
std::vector<uint8_t> writeFrameData(FrameBands& bands, const FrameWriteOptions& options = {});

// Band type byte for a coding class.
uint8_t bandType(int32_t codingClass);

} // namespace zunder::enc
