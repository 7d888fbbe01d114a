#pragma once
// The analysis half of the 9/7 pair whose synthesis the decoder runs, in floating point: the
// band layout is the decoder's, the filters are derived from its synthesis taps.
#include "BandGeometry.h"
#include "YuvPicture.h"

#include <array>
#include <span>
#include <vector>

namespace zunder::enc {

// Band coefficients by band number, width x height row by row, in the decoder's plane units
// (64 per picture level).
using FloatBands = std::array<std::vector<float>, BandCount>;

// One line into its low part (ceil(N/2)) and high part (floor(N/2)), symmetric extension.
void analyseLine(std::span<const float> x, std::span<float> low, std::span<float> high);
// The float synthesis that analyseLine inverts (for tests of the pair).
void synthesiseLine(std::span<const float> low, std::span<const float> high, std::span<float> out);

FloatBands ForwardWavelet(const YuvPicture& picture, const BandLayout& layout);

} // namespace zunder::enc
