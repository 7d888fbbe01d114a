#pragma once
// A 24-bit Windows bitmap file (BITMAPFILEHEADER, BITMAPINFOHEADER, bottom-up rows padded to
// four bytes) from a top-down BGR picture.
#include <platform/BgrImage.h>

#include <cstdint>
#include <vector>

namespace skingen {

std::vector<uint8_t> encodeBmp24(const platform::BgrImage& image);

} // namespace skingen
