#pragma once
// InverseWavelet: dequantisation and the four levels of 9/7 synthesis, in place in the planes.
#include "BandGeometry.h"

#include <array>
#include <cstdint>

namespace zunder {

// g(q) = (q + 2) >> 2, computed in 32 bits; the result always fits 16 bits.
inline int16_t quantiserGain(int16_t q) { return int16_t((int32_t(q) + 2) >> 2); }

// Scratch values needed by InverseWavelet: the largest plane.
size_t inverseWaveletScratchSize(const BandLayout& layout);

// Rebuilds each plane's picture (columns 0 to pictureWidth - 1, rows 0 to pictureRows - 1).
void InverseWavelet(const BandLayout& layout, const std::array<int16_t, BandCount>& quantisers, int16_t* scratch);

} // namespace zunder
