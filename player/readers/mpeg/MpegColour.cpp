/*
 * Converts rows of Y, Cb and Cr samples to packed B, G, R bytes. ConvertRow picks a path for each
 * row; the vector path handles groups of sixteen pixels when the phase is 0 and leaves the
 * remainder, or the whole row otherwise, to ConvertRowScalar. ConvertPixel and Convert8 hold the
 * same formula twice, so a changed term in one needs the same change in the other or the two paths
 * give different bytes.
 */
#include "MpegColour.h"

#include "MpegSimd.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace mpeg {

void ConvertPixel(int Y, int Cb, int Cr, std::uint8_t* bgr) {
    // Shifts and additions only; ">>" of a negative value is an arithmetic shift.
    const int y = Y - 16;
    const int u = Cb - 128;
    const int v = Cr - 128;
    // The shifts approximate weights of 1.75 for blue, 0.34375 and 0.71875 for green, and 1.375
    // for red. Each shift rounds down by itself, so terms cannot be merged: u = -1 adds -1 - 1 - 1
    // = -3, whereas (7 * u) >> 2 would add -2.
    const int b = y + u + (u >> 1) + (u >> 2);
    const int g = y - (u >> 2) - (u >> 4) - (u >> 5) - (v >> 1) - (v >> 2) + (v >> 5);
    const int r = y + v + (v >> 2) + (v >> 3);
    bgr[0] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
    bgr[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
    bgr[2] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
}

void ConvertRowScalar(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase, int width,
                      std::uint8_t* bgr) {
    for (int j = 0; j < width; ++j) {
        // Phase 1 starts on the second pixel of a chroma pair: pixels 0, 1, 2, 3 take samples 0,
        // 1, 1, 2, against 0, 0, 1, 1 for phase 0.
        const int c = (phase + j) >> 1;
        ConvertPixel(y[j], cb[c], cr[c], bgr + 3 * j);
    }
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Enables SSSE3 for single functions, whatever the rest of the build targets; they may run only on
// a processor that has it.
#define MPEG_SSSE3 __attribute__((target("ssse3")))

// The scalar sums on eight pixels' words: every term fits 16 bits, srai is the arithmetic shift
// and packus the clamp to 0..255.
struct Bgr8 {
    __m128i b, g, r;
};

MPEG_SSSE3 inline Bgr8 Convert8(__m128i y, __m128i u, __m128i v) {
    y = _mm_sub_epi16(y, _mm_set1_epi16(16));
    u = _mm_sub_epi16(u, _mm_set1_epi16(128));
    v = _mm_sub_epi16(v, _mm_set1_epi16(128));
    const __m128i b = _mm_add_epi16(_mm_add_epi16(y, u), _mm_add_epi16(_mm_srai_epi16(u, 1), _mm_srai_epi16(u, 2)));
    __m128i g = _mm_sub_epi16(y, _mm_add_epi16(_mm_srai_epi16(u, 2), _mm_srai_epi16(u, 4)));
    g = _mm_sub_epi16(g, _mm_add_epi16(_mm_srai_epi16(u, 5), _mm_srai_epi16(v, 1)));
    g = _mm_add_epi16(_mm_sub_epi16(g, _mm_srai_epi16(v, 2)), _mm_srai_epi16(v, 5));
    const __m128i r = _mm_add_epi16(_mm_add_epi16(y, v), _mm_add_epi16(_mm_srai_epi16(v, 2), _mm_srai_epi16(v, 3)));
    return {b, g, r};
}

// Byte q of 48 interleaved B, G, R bytes comes from pixel q / 3 of channel q % 3.
MPEG_SSSE3 inline __m128i InterleaveMask(int chunk, int channel) {
    alignas(16) std::int8_t mask[16];
    for (int p = 0; p < 16; ++p) {
        const int q = 16 * chunk + p;
        // Byte 0 of chunk 1 is q = 16, which is green (16 % 3 = 1) of pixel 5. The -128 has its
        // top bit set, which makes the shuffle write zero there, so the three channels can be
        // combined with OR.
        mask[p] = q % 3 == channel ? static_cast<std::int8_t>(q / 3) : std::int8_t(-128);
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
}

}  // namespace

MPEG_SSSE3 void ConvertRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase,
                                int width, std::uint8_t* bgr) {
    int j = 0;
    // The loop doubles chroma samples in whole pairs, which fits only phase 0.
    if (phase == 0 && width >= 16) {
        __m128i masks[3][3];
        for (int chunk = 0; chunk < 3; ++chunk)
            for (int channel = 0; channel < 3; ++channel) masks[chunk][channel] = InterleaveMask(chunk, channel);
        const __m128i zero = _mm_setzero_si128();
        // j stays a multiple of 16, so j / 2 is the exact chroma offset, and each pass reads and
        // writes only within the row's width.
        for (; j + 16 <= width; j += 16) {
            // Sixteen luma bytes, eight chroma bytes each, every chroma sample used twice.
            const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + j));
            const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + j / 2));
            const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + j / 2));
            const __m128i u = _mm_unpacklo_epi8(u8, u8);
            const __m128i v = _mm_unpacklo_epi8(v8, v8);
            const Bgr8 lo = Convert8(_mm_unpacklo_epi8(luma, zero), _mm_unpacklo_epi8(u, zero),
                                     _mm_unpacklo_epi8(v, zero));
            const Bgr8 hi = Convert8(_mm_unpackhi_epi8(luma, zero), _mm_unpackhi_epi8(u, zero),
                                     _mm_unpackhi_epi8(v, zero));
            // Packing lo before hi keeps the pixels in order, as the masks expect.
            const __m128i channels[3] = {_mm_packus_epi16(lo.b, hi.b), _mm_packus_epi16(lo.g, hi.g),
                                         _mm_packus_epi16(lo.r, hi.r)};
            for (int chunk = 0; chunk < 3; ++chunk) {
                __m128i bytes = _mm_shuffle_epi8(channels[0], masks[chunk][0]);
                bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(channels[1], masks[chunk][1]));
                bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(channels[2], masks[chunk][2]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 3 * j + 16 * chunk), bytes);
            }
        }
    }
    // Finishes the row. For width 20, j is 16 and four pixels remain, starting at chroma sample 8;
    // if the loop did not run, j is 0 and the whole row is done here with its original phase.
    ConvertRowScalar(y + j, cb + j / 2, cr + j / 2, phase, width - j, bgr + 3 * j);
}
#else
void ConvertRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase, int width,
                     std::uint8_t* bgr) {
    ConvertRowScalar(y, cb, cr, phase, width, bgr);
}
#endif

void ConvertRow(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase, int width,
                std::uint8_t* bgr) {
    if (UseSsse3()) ConvertRowSsse3(y, cb, cr, phase, width, bgr);
    else ConvertRowScalar(y, cb, cr, phase, width, bgr);
}

}  // namespace mpeg
