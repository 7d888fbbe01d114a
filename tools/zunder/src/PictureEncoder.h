#pragma once
// A picture to the compressed data of one frame: forward transform, quantisation, band coding.
#include "ForwardWavelet.h"
#include "FrameWriter.h"
#include "YuvPicture.h"

#include <cstdint>
#include <vector>

namespace zunder::enc {

struct EncodeSettings {
    // Quantiser step of the finest bands in picture levels; coarser levels get finer steps.
    float step = 6.0f;
    // LL quantiser q: the decoder rebuilds LL as (c x q) >> 2.
    int16_t llQuantiser = 64;
    // Fraction of a step below which a coefficient becomes 0 (beyond plain rounding).
    float deadZone = 0.25f;
    int32_t codingClass = ClassAuto;
    FrameWriteOptions write;
};

// Quantises float bands into the decoder's integer bands.
FrameBands quantiseBands(const FloatBands& bands, const BandLayout& layout,
                         const EncodeSettings& settings);

// The frame data for a picture of 720 x 243 or 720 x 288 (padded to whole 512-byte blocks).
std::vector<uint8_t> encodePicture(const YuvPicture& picture, const EncodeSettings& settings = {});

} // namespace zunder::enc
