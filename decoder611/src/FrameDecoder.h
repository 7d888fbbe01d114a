#pragma once
// Dec611 and yuv2rgb_24 on the process-wide context.
#include "Dec611Context.h"

namespace zunder {

// Per-frame set-up before the bands: State 0, or 5 for a missing or too small frame size.
void SetupFrameDecode(Dec611Context& ctx);
// Decodes the frame of the last accepted header (LastDataLength bytes at data).
bool DecodeFrame(Dec611Context& ctx, const uint8_t* data, uint8_t* yuvOut);
// false (nothing written) without a conversion buffer.
bool ConvertToRgb(Dec611Context& ctx, const uint8_t* yuvIn, uint8_t* rgbOut);

} // namespace zunder
