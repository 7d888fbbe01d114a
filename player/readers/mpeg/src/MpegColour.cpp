/*
 * Turns YCbCr samples into B, G, R bytes with integer shifts, and chooses which row routines a
 * picture uses. Both scalar rows send each pixel through ConvertPixel, so its rounding fixes the
 * result. Off x86 the SSSE3 and AVX2 names forward to the scalar rows, so SelectRowConverters
 * links on either platform.
 */
#include "MpegColour.h"

#include "mpeg/MpegSimd.h"

#include <algorithm>

namespace mpeg {

void ConvertPixel(int Y, int Cb, int Cr, std::uint8_t* bgr) {
    // Shifts and additions only; ">>" of a negative value is an arithmetic shift.
    const int y = Y - 16;
    const int u = Cb - 128;
    const int v = Cr - 128;
    // Chroma weight 1 + 1/2 + 1/4, each shift rounding down by itself: u = 10 adds 10 + 5 + 2 =
    // 17, u = -1 adds -3. Merging the shifts would change bytes and break the match with the
    // vector rows.
    const int b = y + u + (u >> 1) + (u >> 2);
    const int g = y - (u >> 2) - (u >> 4) - (u >> 5) - (v >> 1) - (v >> 2) + (v >> 5);
    const int r = y + v + (v >> 2) + (v >> 3);
    // Sums leave the byte range: Y = 255, Cb = 255 gives 239 + 127 + 63 + 31 = 460, stored as 255.
    bgr[0] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
    bgr[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
    bgr[2] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
}

void ConvertRowScalar(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                      int phase, int width, std::uint8_t* bgr) {
    for (int j = 0; j < width; ++j) {
        // Phase 0 reads chroma 0, 0, 1, 1; phase 1 starts mid-pair and reads 0, 1, 1, 2.
        const int c = (phase + j) >> 1;
        ConvertPixel(y[j], cb[c], cr[c], bgr + 3 * j);
    }
}

void ConvertFullRowScalar(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                          int width, std::uint8_t* bgr) {
    for (int j = 0; j < width; ++j) ConvertPixel(y[j], cb[j], cr[j], bgr + 3 * j);
}

// Without x86 (MpegColourSsse3.cpp and MpegColourAvx2.cpp build nothing) the scalar rows serve.
#if !defined(__x86_64__) && !defined(__i386__)
void ConvertRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                     int phase, int width, std::uint8_t* bgr) {
    ConvertRowScalar(y, cb, cr, phase, width, bgr);
}
void ConvertRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                    int phase, int width, std::uint8_t* bgr) {
    ConvertRowScalar(y, cb, cr, phase, width, bgr);
}
void ConvertFullRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                         int width, std::uint8_t* bgr) {
    ConvertFullRowScalar(y, cb, cr, width, bgr);
}
void ConvertFullRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                        int width, std::uint8_t* bgr) {
    ConvertFullRowScalar(y, cb, cr, width, bgr);
}
#endif

RowConverters SelectRowConverters() {
    if (Simd().UseAvx2()) return {ConvertRowAvx2, ConvertFullRowAvx2};
    if (Simd().UseSsse3()) return {ConvertRowSsse3, ConvertFullRowSsse3};
    return {ConvertRowScalar, ConvertFullRowScalar};
}

} // namespace mpeg
