#pragma once
// The U Y V Y picture Dec611 hands out: rows packed from the planes, and the VBI stripe.
#include <array>
#include <cstdint>

namespace zunder {

inline constexpr int32_t UyvyRowBytes = 1440;
inline constexpr int32_t StripeRows = 10;

// A plane value to a byte: clamp(v >> 6, -128, 127) + 128.
inline uint8_t packSample(int16_t v) {
    int32_t shifted = int32_t(v) >> 6;
    if (shifted < -128) shifted = -128;
    if (shifted > 127) shifted = 127;
    return uint8_t(shifted + 128);
}

// One row of the picture: pairs of U Y0 V Y1 from u[i], y[2i], v[i], y[2i + 1]. The SSE2 version gives the same
// bytes (psraw and packsswb are the shift and the clamp).
void PackRowScalar(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs,
                   uint8_t* out);
void PackRowSse2(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs, uint8_t* out);
// The same sixteen pairs a step (only where Simd().UseAvx2()).
void PackRowAvx2(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs, uint8_t* out);
// Rows 0-9 of the output: grey, with Y 255 or 0 for the bits of the even stripe bytes.
void PaintVbiStripe(const std::array<uint8_t, 200>& stripeBitmap, uint8_t* yuvOut);

} // namespace zunder
