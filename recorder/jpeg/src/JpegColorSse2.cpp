// The colour step with SSE2, eight or sixteen pixels at a time. It computes the same
// integers as the tables of InitColorTables: a factor above 1 is split into whole and
// fractional parts, floor((65536 k x + t) / 65536) = k x + floor(t / 65536), so every sum
// and every clamp matches the scalar converters.
#include <immintrin.h>

#include "JpegInternal.h"

namespace {

struct Offsets {
    __m128i r, g, b; // eight 16-bit chroma offsets each
};

// Offsets for eight chroma pairs.
inline Offsets ChromaOffsets(const unsigned char* cb, const unsigned char* cr) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i xb = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb)), zero), bias);
    const __m128i xr = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr)), zero), bias);
    const __m128i two = _mm_set1_epi16(2);
    const __m128i half = _mm_set1_epi32(32768);
    // R: (91882 x + 32768) >> 16 = x + ((26346 x + 2 x 16384) >> 16)
    const __m128i rFactors = _mm_set_epi16(16384, 26346, 16384, 26346, 16384, 26346, 16384, 26346);
    // B: (116130 x + 32768) >> 16 = 2 x + ((-14942 x + 2 x 16384) >> 16)
    const __m128i bFactors = _mm_set_epi16(16384, -14942, 16384, -14942, 16384, -14942, 16384, -14942);
    // G: (-22554 xb + 32768 - 46802 xr) >> 16 = -xr + ((18734 xr - 22554 xb + 32768) >> 16)
    const __m128i gFactors = _mm_set_epi16(-22554, 18734, -22554, 18734, -22554, 18734, -22554, 18734);
    auto fraction = [](__m128i lo, __m128i hi, __m128i factors, __m128i add) {
        const __m128i a = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(lo, factors), add), 16);
        const __m128i b = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(hi, factors), add), 16);
        return _mm_packs_epi32(a, b);
    };
    const __m128i zero32 = _mm_setzero_si128();
    Offsets o;
    o.r = _mm_add_epi16(xr, fraction(_mm_unpacklo_epi16(xr, two), _mm_unpackhi_epi16(xr, two), rFactors, zero32));
    o.b = _mm_add_epi16(_mm_add_epi16(xb, xb),
                        fraction(_mm_unpacklo_epi16(xb, two), _mm_unpackhi_epi16(xb, two), bFactors, zero32));
    o.g = _mm_sub_epi16(fraction(_mm_unpacklo_epi16(xr, xb), _mm_unpackhi_epi16(xr, xb), gFactors, half), xr);
    return o;
}

// Eight pixels R, G, B, 0 from eight luma samples and their offsets.
inline void Rgbx8(const unsigned char* luma, __m128i r, __m128i g, __m128i b, unsigned char* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma)), zero);
    const __m128i r8 = _mm_packus_epi16(_mm_add_epi16(y, r), zero);
    const __m128i g8 = _mm_packus_epi16(_mm_add_epi16(y, g), zero);
    const __m128i b8 = _mm_packus_epi16(_mm_add_epi16(y, b), zero);
    const __m128i rg = _mm_unpacklo_epi8(r8, g8);
    const __m128i bx = _mm_unpacklo_epi8(b8, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(rg, bx));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(rg, bx));
}

} // namespace

// B, G, R writers with SSSE3: eight pixels become exactly 24 bytes (a 16-byte and an 8-byte
// store), so an MCU writes nothing outside its own pixels.
namespace {

#define JPEG_SSSE3 __attribute__((target("ssse3")))

// Byte j of 24 output bytes is pixel j / 3, colour j % 3 (B, G, R); bg holds B in bytes 0-7 and
// G in bytes 8-15, r holds R in bytes 0-7. -1 leaves the byte zero for the other source.
constexpr int8_t Pick(int j, bool fromBg) {
    const int pixel = j / 3;
    const int colour = j % 3;
    if (fromBg) return colour == 2 ? -1 : static_cast<int8_t>(colour == 0 ? pixel : 8 + pixel);
    return colour == 2 ? static_cast<int8_t>(pixel) : -1;
}

template <int Start, bool FromBg> inline __m128i PickMask() {
    return _mm_setr_epi8(Pick(Start + 0, FromBg), Pick(Start + 1, FromBg), Pick(Start + 2, FromBg), Pick(Start + 3, FromBg),
                         Pick(Start + 4, FromBg), Pick(Start + 5, FromBg), Pick(Start + 6, FromBg), Pick(Start + 7, FromBg),
                         Pick(Start + 8, FromBg), Pick(Start + 9, FromBg), Pick(Start + 10, FromBg), Pick(Start + 11, FromBg),
                         Pick(Start + 12, FromBg), Pick(Start + 13, FromBg), Pick(Start + 14, FromBg), Pick(Start + 15, FromBg));
}

JPEG_SSSE3 inline void StoreBgr8(__m128i b8, __m128i g8, __m128i r8, unsigned char* out) {
    const __m128i bg = _mm_unpacklo_epi64(b8, g8);
    const __m128i first = _mm_or_si128(_mm_shuffle_epi8(bg, PickMask<0, true>()), _mm_shuffle_epi8(r8, PickMask<0, false>()));
    const __m128i second = _mm_or_si128(_mm_shuffle_epi8(bg, PickMask<16, true>()), _mm_shuffle_epi8(r8, PickMask<16, false>()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), second);
}

// Eight pixels from eight luma samples and their offsets.
JPEG_SSSE3 inline void Bgr8(const unsigned char* luma, __m128i r, __m128i g, __m128i b, unsigned char* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma)), zero);
    StoreBgr8(_mm_packus_epi16(_mm_add_epi16(y, b), zero), _mm_packus_epi16(_mm_add_epi16(y, g), zero),
              _mm_packus_epi16(_mm_add_epi16(y, r), zero), out);
}

} // namespace

namespace {

// The two pixel layouts: R, G, B, 0 lines for DecodeLine (SSE2), B, G, R for the DIB (SSSE3).
struct RgbxPixels {
    static constexpr int Bytes = 4;
    static void Store(const unsigned char* luma, __m128i r, __m128i g, __m128i b, unsigned char* out) { Rgbx8(luma, r, g, b, out); }
};
struct BgrPixels {
    static constexpr int Bytes = 3;
    JPEG_SSSE3 static void Store(const unsigned char* luma, __m128i r, __m128i g, __m128i b, unsigned char* out) {
        Bgr8(luma, r, g, b, out);
    }
};

// Colour MCUs: Lines output lines sharing each MCU's chroma row; LumaPerLine 2 when each
// chroma sample serves two neighbouring pixels. Always inlined, so that it takes the target
// options of the routine it serves.
template <typename Pixels, int LumaPerLine, int Lines>
[[gnu::always_inline]] inline void ColourRows(const ColourRowJob& job) {
    constexpr int mcuOut = 8 * LumaPerLine * Pixels::Bytes;
    for (int m = 0; m < job.mcus; ++m) {
        const unsigned char* mcu = job.samples + static_cast<ptrdiff_t>(job.mcuBytes) * m;
        const Offsets o = ChromaOffsets(mcu + job.cb, mcu + job.cr);
        if constexpr (LumaPerLine == 1) {
            for (int i = 0; i < Lines; ++i) Pixels::Store(mcu + job.luma[i], o.r, o.g, o.b, job.out[i] + mcuOut * m);
        } else {
            const __m128i rLeft = _mm_unpacklo_epi16(o.r, o.r);
            const __m128i gLeft = _mm_unpacklo_epi16(o.g, o.g);
            const __m128i bLeft = _mm_unpacklo_epi16(o.b, o.b);
            const __m128i rRight = _mm_unpackhi_epi16(o.r, o.r);
            const __m128i gRight = _mm_unpackhi_epi16(o.g, o.g);
            const __m128i bRight = _mm_unpackhi_epi16(o.b, o.b);
            for (int i = 0; i < Lines; ++i) {
                unsigned char* out = job.out[i] + mcuOut * m;
                Pixels::Store(mcu + job.luma[2 * i], rLeft, gLeft, bLeft, out);
                Pixels::Store(mcu + job.luma[2 * i + 1], rRight, gRight, bRight, out + mcuOut / 2);
            }
        }
    }
}

template <typename Pixels> [[gnu::always_inline]] inline void ColourJob(const ColourRowJob& job) {
    if (job.lumaPerLine == 1) {
        job.lines == 2 ? ColourRows<Pixels, 1, 2>(job) : ColourRows<Pixels, 1, 1>(job);
    } else {
        job.lines == 2 ? ColourRows<Pixels, 2, 2>(job) : ColourRows<Pixels, 2, 1>(job);
    }
}

JPEG_SSSE3 void GreyRows(const ColourRowJob& job) {
    const __m128i first = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i second = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int m = 0; m < job.mcus; ++m) {
        const unsigned char* mcu = job.samples + static_cast<ptrdiff_t>(job.mcuBytes) * m;
        const __m128i y = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mcu + job.luma[0]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(job.out[0] + 24 * m), _mm_shuffle_epi8(y, first));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(job.out[0] + 24 * m + 16), _mm_shuffle_epi8(y, second));
    }
}

} // namespace

void RgbxRowsSse2(const ColourRowJob& job) { ColourJob<RgbxPixels>(job); }

JPEG_SSSE3 void BgrRowsSsse3(const ColourRowJob& job) {
    if (job.grey) {
        GreyRows(job);
    } else {
        ColourJob<BgrPixels>(job);
    }
}
