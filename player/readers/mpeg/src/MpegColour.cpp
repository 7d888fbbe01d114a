#include "MpegColour.h"

#include "mpeg/MpegSimd.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <platform/SimdTarget.h>
#endif

namespace mpeg {

void ConvertPixel(int Y, int Cb, int Cr, std::uint8_t* bgr) {
    // Shifts and additions only; ">>" of a negative value is an arithmetic shift.
    const int y = Y - 16;
    const int u = Cb - 128;
    const int v = Cr - 128;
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
        const int c = (phase + j) >> 1;
        ConvertPixel(y[j], cb[c], cr[c], bgr + 3 * j);
    }
}

void ConvertFullRowScalar(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                          std::uint8_t* bgr) {
    for (int j = 0; j < width; ++j) ConvertPixel(y[j], cb[j], cr[j], bgr + 3 * j);
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Byte p of output chunk k (16 of 48 interleaved B, G, R bytes) comes from pixel (16k + p) / 3 of
// channel (16k + p) % 3; -128 leaves the byte to the other channels. The pattern is repeated for
// the second 128-bit lane of AVX2.
using ShuffleMask = std::array<std::int8_t, 32>;
constexpr std::array<ShuffleMask, 9> MakeInterleaveMasks() {
    std::array<ShuffleMask, 9> masks{};
    for (int chunk = 0; chunk < 3; ++chunk)
        for (int channel = 0; channel < 3; ++channel)
            for (int p = 0; p < 32; ++p) {
                const int q = 16 * chunk + p % 16;
                masks[std::size_t(3 * chunk + channel)][std::size_t(p)] =
                    q % 3 == channel ? static_cast<std::int8_t>(q / 3) : std::int8_t(-128);
            }
    return masks;
}
alignas(32) constexpr std::array<ShuffleMask, 9> kInterleave = MakeInterleaveMasks();

// The chroma part of the scalar sums, the luma offset folded in: b = Y + bu, g = Y + gc,
// r = Y + rv. Every term fits 16 bits, srai is the arithmetic shift.
struct Terms128 {
    __m128i bu, gc, rv;
};
struct Terms256 {
    __m256i bu, gc, rv;
};
// B, G and R bytes of 16 (32) pixels.
struct Bgr128 {
    __m128i b, g, r;
};
struct Bgr256 {
    __m256i b, g, r;
};

SIMD_TARGET_SSSE3 inline Terms128 Terms(__m128i cb, __m128i cr) {
    const __m128i u = _mm_sub_epi16(cb, _mm_set1_epi16(128));
    const __m128i v = _mm_sub_epi16(cr, _mm_set1_epi16(128));
    const __m128i sixteen = _mm_set1_epi16(16);
    const __m128i u2 = _mm_srai_epi16(u, 2);
    const __m128i v2 = _mm_srai_epi16(v, 2);
    const __m128i bu = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(u, _mm_srai_epi16(u, 1)), u2), sixteen);
    __m128i gc = _mm_add_epi16(u2, _mm_add_epi16(_mm_srai_epi16(u, 4), _mm_srai_epi16(u, 5)));
    gc = _mm_add_epi16(gc, _mm_add_epi16(_mm_srai_epi16(v, 1), v2));
    gc = _mm_sub_epi16(_mm_sub_epi16(_mm_srai_epi16(v, 5), sixteen), gc);
    const __m128i rv = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(v, v2), _mm_srai_epi16(v, 3)), sixteen);
    return {bu, gc, rv};
}

SIMD_TARGET_AVX2 inline Terms256 Terms(__m256i cb, __m256i cr) {
    const __m256i u = _mm256_sub_epi16(cb, _mm256_set1_epi16(128));
    const __m256i v = _mm256_sub_epi16(cr, _mm256_set1_epi16(128));
    const __m256i sixteen = _mm256_set1_epi16(16);
    const __m256i u2 = _mm256_srai_epi16(u, 2);
    const __m256i v2 = _mm256_srai_epi16(v, 2);
    const __m256i bu = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(u, _mm256_srai_epi16(u, 1)), u2), sixteen);
    __m256i gc = _mm256_add_epi16(u2, _mm256_add_epi16(_mm256_srai_epi16(u, 4), _mm256_srai_epi16(u, 5)));
    gc = _mm256_add_epi16(gc, _mm256_add_epi16(_mm256_srai_epi16(v, 1), v2));
    gc = _mm256_sub_epi16(_mm256_sub_epi16(_mm256_srai_epi16(v, 5), sixteen), gc);
    const __m256i rv = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(v, v2), _mm256_srai_epi16(v, 3)), sixteen);
    return {bu, gc, rv};
}

// Luma words lo and hi plus their chroma terms, clamped to bytes by packus.
SIMD_TARGET_SSSE3 inline Bgr128 Channels(__m128i lo, __m128i hi, const Terms128& tLo, const Terms128& tHi) {
    return {_mm_packus_epi16(_mm_add_epi16(lo, tLo.bu), _mm_add_epi16(hi, tHi.bu)),
            _mm_packus_epi16(_mm_add_epi16(lo, tLo.gc), _mm_add_epi16(hi, tHi.gc)),
            _mm_packus_epi16(_mm_add_epi16(lo, tLo.rv), _mm_add_epi16(hi, tHi.rv))};
}

SIMD_TARGET_AVX2 inline Bgr256 Channels(__m256i lo, __m256i hi, const Terms256& tLo, const Terms256& tHi) {
    return {_mm256_packus_epi16(_mm256_add_epi16(lo, tLo.bu), _mm256_add_epi16(hi, tHi.bu)),
            _mm256_packus_epi16(_mm256_add_epi16(lo, tLo.gc), _mm256_add_epi16(hi, tHi.gc)),
            _mm256_packus_epi16(_mm256_add_epi16(lo, tLo.rv), _mm256_add_epi16(hi, tHi.rv))};
}

// Each chroma word used by two neighbouring pixels.
struct Doubled128 {
    Terms128 lo, hi;
};
struct Doubled256 {
    Terms256 lo, hi;
};

SIMD_TARGET_SSSE3 inline Doubled128 Double(const Terms128& t) {
    return {{_mm_unpacklo_epi16(t.bu, t.bu), _mm_unpacklo_epi16(t.gc, t.gc), _mm_unpacklo_epi16(t.rv, t.rv)},
            {_mm_unpackhi_epi16(t.bu, t.bu), _mm_unpackhi_epi16(t.gc, t.gc), _mm_unpackhi_epi16(t.rv, t.rv)}};
}

SIMD_TARGET_AVX2 inline Doubled256 Double(const Terms256& t) {
    return {{_mm256_unpacklo_epi16(t.bu, t.bu), _mm256_unpacklo_epi16(t.gc, t.gc), _mm256_unpacklo_epi16(t.rv, t.rv)},
            {_mm256_unpackhi_epi16(t.bu, t.bu), _mm256_unpackhi_epi16(t.gc, t.gc), _mm256_unpackhi_epi16(t.rv, t.rv)}};
}

// 16 pixels' B, G and R bytes as 48 interleaved bytes.
SIMD_TARGET_SSSE3 inline void Store16(const Bgr128& c, std::uint8_t* out) {
    for (int chunk = 0; chunk < 3; ++chunk) {
        const auto* m = reinterpret_cast<const __m128i*>(kInterleave[std::size_t(3 * chunk)].data());
        __m128i bytes = _mm_shuffle_epi8(c.b, _mm_load_si128(m));
        bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(c.g, _mm_load_si128(m + 2)));
        bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(c.r, _mm_load_si128(m + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * chunk), bytes);
    }
}

// 32 pixels, lane 0 holding pixels 0-15 and lane 1 pixels 16-31 of each channel, as 96 bytes.
SIMD_TARGET_AVX2 inline void Store32(const Bgr256& c, std::uint8_t* out) {
    __m256i chunks[3];
    for (int chunk = 0; chunk < 3; ++chunk) {
        const auto* m = reinterpret_cast<const __m256i*>(kInterleave[std::size_t(3 * chunk)].data());
        __m256i bytes = _mm256_shuffle_epi8(c.b, _mm256_load_si256(m));
        bytes = _mm256_or_si256(bytes, _mm256_shuffle_epi8(c.g, _mm256_load_si256(m + 1)));
        chunks[chunk] = _mm256_or_si256(bytes, _mm256_shuffle_epi8(c.r, _mm256_load_si256(m + 2)));
    }
    // Lane 0 holds bytes 0-47, lane 1 bytes 48-95.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(chunks[0], chunks[1], 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_blend_epi32(chunks[2], chunks[0], 0xF0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64), _mm256_permute2x128_si256(chunks[1], chunks[2], 0x31));
}

SIMD_TARGET_SSSE3 inline __m128i Load8(const std::uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
SIMD_TARGET_SSSE3 inline __m128i Load16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
SIMD_TARGET_AVX2 inline __m256i Load32(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

SIMD_TARGET_SSSE3 void ConvertRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase,
                                int width, std::uint8_t* bgr) {
    int j = 0;
    if (phase == 0) {
        const __m128i zero = _mm_setzero_si128();
        for (; j + 16 <= width; j += 16) {
            // Sixteen luma bytes, eight chroma bytes each, every chroma sample used twice.
            const __m128i luma = Load16(y + j);
            const auto t = Double(Terms(_mm_unpacklo_epi8(Load8(cb + j / 2), zero),
                                        _mm_unpacklo_epi8(Load8(cr + j / 2), zero)));
            Store16(Channels(_mm_unpacklo_epi8(luma, zero), _mm_unpackhi_epi8(luma, zero), t.lo, t.hi), bgr + 3 * j);
        }
    }
    ConvertRowScalar(y + j, cb + j / 2, cr + j / 2, phase, width - j, bgr + 3 * j);
}

SIMD_TARGET_SSSE3 void ConvertFullRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                                    std::uint8_t* bgr) {
    const __m128i zero = _mm_setzero_si128();
    int j = 0;
    for (; j + 16 <= width; j += 16) {
        const __m128i luma = Load16(y + j);
        const __m128i u = Load16(cb + j);
        const __m128i v = Load16(cr + j);
        const auto lo = Terms(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(v, zero));
        const auto hi = Terms(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(v, zero));
        Store16(Channels(_mm_unpacklo_epi8(luma, zero), _mm_unpackhi_epi8(luma, zero), lo, hi), bgr + 3 * j);
    }
    ConvertFullRowScalar(y + j, cb + j, cr + j, width - j, bgr + 3 * j);
}

SIMD_TARGET_AVX2 void ConvertRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase,
                              int width, std::uint8_t* bgr) {
    int j = 0;
    if (phase == 0) {
        const __m256i zero = _mm256_setzero_si256();
        for (; j + 32 <= width; j += 32) {
            // The in-lane unpacks put pixels 0-7 and 16-23 in lo, 8-15 and 24-31 in hi; the sixteen
            // chroma words (0-7 in lane 0, 8-15 in lane 1) doubled in-lane match them.
            const __m256i luma = Load32(y + j);
            const auto t = Double(Terms(_mm256_cvtepu8_epi16(Load16(cb + j / 2)),
                                        _mm256_cvtepu8_epi16(Load16(cr + j / 2))));
            Store32(Channels(_mm256_unpacklo_epi8(luma, zero), _mm256_unpackhi_epi8(luma, zero), t.lo, t.hi),
                    bgr + 3 * j);
        }
    }
    ConvertRowSsse3(y + j, cb + j / 2, cr + j / 2, phase, width - j, bgr + 3 * j);
}

SIMD_TARGET_AVX2 void ConvertFullRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                                  std::uint8_t* bgr) {
    const __m256i zero = _mm256_setzero_si256();
    int j = 0;
    for (; j + 32 <= width; j += 32) {
        const __m256i luma = Load32(y + j);
        const __m256i u = Load32(cb + j);
        const __m256i v = Load32(cr + j);
        const auto lo = Terms(_mm256_unpacklo_epi8(u, zero), _mm256_unpacklo_epi8(v, zero));
        const auto hi = Terms(_mm256_unpackhi_epi8(u, zero), _mm256_unpackhi_epi8(v, zero));
        Store32(Channels(_mm256_unpacklo_epi8(luma, zero), _mm256_unpackhi_epi8(luma, zero), lo, hi), bgr + 3 * j);
    }
    ConvertFullRowSsse3(y + j, cb + j, cr + j, width - j, bgr + 3 * j);
}
#else
void ConvertRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase, int width,
                     std::uint8_t* bgr) {
    ConvertRowScalar(y, cb, cr, phase, width, bgr);
}
void ConvertRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int phase, int width,
                    std::uint8_t* bgr) {
    ConvertRowScalar(y, cb, cr, phase, width, bgr);
}
void ConvertFullRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                         std::uint8_t* bgr) {
    ConvertFullRowScalar(y, cb, cr, width, bgr);
}
void ConvertFullRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, int width,
                        std::uint8_t* bgr) {
    ConvertFullRowScalar(y, cb, cr, width, bgr);
}
#endif

RowConverters SelectRowConverters() {
    if (UseAvx2()) return {ConvertRowAvx2, ConvertFullRowAvx2};
    if (UseSsse3()) return {ConvertRowSsse3, ConvertFullRowSsse3};
    return {ConvertRowScalar, ConvertFullRowScalar};
}

}  // namespace mpeg
