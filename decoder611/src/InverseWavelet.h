#pragma once
// InverseWavelet: dequantisation and the four levels of 9/7 synthesis (each coarser level's
// result left in scratch for the next, the last level run row by row), the picture packed to
// U Y V Y as its rows come out.
#include "BandGeometry.h"
#include "BandRowValues.h"

#include <array>
#include <cstdint>

namespace zunder {

// g(q) = (q + 2) >> 2, computed in 32 bits; the result always fits 16 bits.
inline int16_t quantiserGain(int16_t q) { return int16_t((int32_t(q) + 2) >> 2); }

// Scratch values needed by InverseWavelet: a line of zeros and the largest plane (or three
// picture rows).
size_t inverseWaveletScratchSize(const BandLayout& layout);

// Rebuilds the picture from the bands and packs it: pictureRows rows of U Y V Y (1,440 bytes
// each) into picture. The planes are used as work space. Band rows rowValues marks as zero are
// synthesized without being read.
void InverseWavelet(const BandLayout& layout, const std::array<int16_t, BandCount>& quantisers,
                    const BandRowValues& rowValues, int16_t* scratch, uint8_t* picture);

} // namespace zunder
