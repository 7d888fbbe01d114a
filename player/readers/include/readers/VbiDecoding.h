#pragma once
// VBI time-stamp decoders. Each returns true when it found a marker and set the fields of
// `target` (Channel, StatusFlags, Title, CurrentTime, VbiTimeValid); without a marker the
// fields stay as they were. Decoded times are not checked for plausibility here.
#include <cstddef>
#include <cstdint>

#include "readers/CVImageData.h"
#include "readers/VbiState.h"

// A 24-bit B, G, R picture of a ".dvr" frame, read by target.VideoProtocol (Default, Pelco,
// Robot). Rows and columns outside width x height count as dark.
bool DecodeDvrPictureVbi(CVImageData& target, const uint8_t* picture, uint32_t width,
                         uint32_t height, size_t stride, bool bottomUp, VbiState& state);

// The 280-byte VBI bit block of a ".dvr" frame header (Default encoding only).
inline constexpr size_t kHeaderVbiBytes = 280;
bool DecodeHeaderVbi(CVImageData& target, const uint8_t* bits);

// The ".mpg" decoder: the luma plane of a decoded picture, top-down, `rows` rows of `stride`
// bytes of which the first `width` are pixels. Default encoding whatever VideoProtocol says;
// clears VbiTimeValid when no marker is found.
bool ParseLumaPlaneVbi(CVImageData& target, const uint8_t* luma, uint32_t width, uint32_t rows,
                       size_t stride);
