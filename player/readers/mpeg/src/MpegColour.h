#pragma once
// The shift-and-add colour conversion, a pixel and a row at a time: the scalar routines define the
// bytes, the SSSE3 and AVX2 rows (chosen at run time) give the same ones.
#include <cstdint>

namespace mpeg {

// One pixel, stored B, G, R.
void ConvertPixel(int Y, int Cb, int Cr, std::uint8_t* bgr);

// width pixels of one line into width x 3 bytes B, G, R; pixel j takes chroma (phase + j) / 2
// of cb and cr (phase 0 or 1): the half-width chroma of 4:2:0 and 4:2:2.
void ConvertRowScalar(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                      int phase, int width, std::uint8_t* bgr);
void ConvertRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                     int phase, int width, std::uint8_t* bgr);
void ConvertRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                    int phase, int width, std::uint8_t* bgr);

// width pixels of a 4:4:4 line: pixel j takes chroma j.
void ConvertFullRowScalar(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                          int width, std::uint8_t* bgr);
void ConvertFullRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                         int width, std::uint8_t* bgr);
void ConvertFullRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                        int width, std::uint8_t* bgr);

// The rows a picture is converted with, chosen once per picture: AVX2 where Simd().UseAvx2(), else
// SSSE3 where Simd().UseSsse3(), else scalar.
struct RowConverters {
    void (*half)(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase,
                 int width, std::uint8_t* bgr);
    void (*full)(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                 std::uint8_t* bgr);
};
RowConverters SelectRowConverters();

} // namespace mpeg
