#pragma once
// yuv2rgb_24: the packed U Y V Y picture to bottom-up blue-green-red.
#include <cstddef>
#include <cstdint>

namespace zunder {

inline constexpr int32_t RgbRowBytes = 2160;

// Bytes SplitUyvyToPlanar needs for rows picture rows of 720 pixels.
size_t planarSize(int32_t rows);
// Y plane of 720 x rows, then U and V of 360 x ceil(rows / 2): chroma of the even rows only.
void SplitUyvyToPlanar(const uint8_t* uyvy, int32_t rows, uint8_t* planar);
// Converts the planes to rows x 720 pixels B, G, R; picture row r goes to output row rows - 1 - r.
void YuvToRgb24(const uint8_t* planar, int32_t rows, uint8_t* rgb);
// The same picture straight from U Y V Y in one pass (SSSE3; only where Simd().UseSsse3()), byte
// for byte what SplitUyvyToPlanar and YuvToRgb24 give.
void UyvyToBgrSsse3(const uint8_t* uyvy, int32_t rows, uint8_t* rgb);
// The same with AVX2, 32 pixels a step (only where Simd().UseAvx2()).
void UyvyToBgrAvx2(const uint8_t* uyvy, int32_t rows, uint8_t* rgb);

} // namespace zunder
