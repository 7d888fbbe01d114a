#pragma once
// The shift-and-add colour conversion, a pixel and a row at a time: the scalar routines define the
// bytes, the SSSE3 row (chosen at run time) gives the same ones.
#include <cstdint>

namespace mpeg {

// One pixel, stored B, G, R.
void ConvertPixel(int Y, int Cb, int Cr, std::uint8_t* bgr);

// width pixels of one line into width x 3 bytes B, G, R; pixel j takes chroma (phase + j) / 2
// of cb and cr (phase 0 or 1).
void ConvertRowScalar(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase, int width,
                      std::uint8_t* bgr);
void ConvertRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase, int width,
                     std::uint8_t* bgr);
// The SSSE3 row where UseSsse3(), else the scalar one.
void ConvertRow(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase, int width,
                std::uint8_t* bgr);

}  // namespace mpeg
