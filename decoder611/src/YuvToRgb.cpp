#include "YuvToRgb.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <platform/BgrInterleaveMasks.h>
#include <platform/SimdTarget.h>
#endif

namespace zunder {
namespace {

constexpr int32_t Width = 720;
constexpr int32_t ChromaWidth = 360;

int32_t mulHigh(int32_t x, int32_t tap) { return (x * tap) >> 16; }
int32_t saturate16(int32_t v) { return std::clamp(v, -32768, 32767); }

// Y' = P(sat(Y - 16) x 8, 9576) for every byte value.
struct LumaTable {
    std::array<int16_t, 256> values{};
    constexpr LumaTable() {
        for (int32_t y = 0; y < 256; ++y)
            values[size_t(y)] = int16_t(((y > 16 ? y - 16 : 0) * 8 * 9576) >> 16);
    }
};
constexpr LumaTable Luma;

// The chroma terms of one pixel pair in Q13 factors with the 16-bit high-half products. The
// additions saturate to 16 bits, which these small values never reach.
struct ChromaTerms {
    int32_t red, green, blue;
};

ChromaTerms chromaTerms(uint8_t u, uint8_t v) {
    const int32_t cb = (int32_t(u) - 128) * 8;
    const int32_t cr = (int32_t(v) - 128) * 8;
    return {mulHigh(cr, 13123), saturate16(mulHigh(cb, -3218) + mulHigh(cr, -6686)),
            mulHigh(cb, 16591)};
}

// Y' is 0-279 and the chroma terms stay within -260-257, so the sums (-260-536) never reach
// the 16-bit saturation; clamping to a byte is a table lookup over that range, with room.
constexpr int32_t ClampOffset = 512;
constexpr int32_t ClampEntries = 1536;
struct ClampTable {
    std::array<uint8_t, ClampEntries> values{};
    constexpr ClampTable() {
        for (int32_t i = 0; i < ClampEntries; ++i)
            values[size_t(i)] = uint8_t(std::clamp(i - ClampOffset, 0, 255));
    }
};
constexpr ClampTable Clamp;

inline void writePixel(uint8_t* out, int32_t luma, const ChromaTerms& c) {
    out[0] = Clamp.values[size_t(luma + c.blue + ClampOffset)];
    out[1] = Clamp.values[size_t(luma + c.green + ClampOffset)];
    out[2] = Clamp.values[size_t(luma + c.red + ClampOffset)];
}

} // namespace

size_t planarSize(int32_t rows) {
    const size_t chromaRows = size_t(rows + 1) / 2;
    return size_t(Width) * size_t(rows) + 2 * size_t(ChromaWidth) * chromaRows;
}

void SplitUyvyToPlanar(const uint8_t* uyvy, int32_t rows, uint8_t* planar) {
    const size_t chromaRows = size_t(rows + 1) / 2;
    uint8_t* yPlane = planar;
    uint8_t* uPlane = planar + size_t(Width) * size_t(rows);
    uint8_t* vPlane = uPlane + size_t(ChromaWidth) * chromaRows;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* in = uyvy + size_t(r) * size_t(Width) * 2;
        uint8_t* y = yPlane + size_t(r) * Width;
        for (int32_t i = 0; i < ChromaWidth; ++i) {
            y[2 * i] = in[4 * i + 1];
            y[2 * i + 1] = in[4 * i + 3];
        }
        if (r % 2 != 0) continue; // the chroma of odd rows is dropped
        uint8_t* u = uPlane + size_t(r / 2) * ChromaWidth;
        uint8_t* v = vPlane + size_t(r / 2) * ChromaWidth;
        for (int32_t i = 0; i < ChromaWidth; ++i) {
            u[i] = in[4 * i];
            v[i] = in[4 * i + 2];
        }
    }
}

void YuvToRgb24(const uint8_t* planar, int32_t rows, uint8_t* rgb) {
    const size_t chromaRows = size_t(rows + 1) / 2;
    const uint8_t* yPlane = planar;
    const uint8_t* uPlane = planar + size_t(Width) * size_t(rows);
    const uint8_t* vPlane = uPlane + size_t(ChromaWidth) * chromaRows;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* y = yPlane + size_t(r) * Width;
        const uint8_t* u = uPlane + size_t(r / 2) * ChromaWidth;
        const uint8_t* v = vPlane + size_t(r / 2) * ChromaWidth;
        uint8_t* out = rgb + size_t(rows - 1 - r) * RgbRowBytes;
        for (int32_t i = 0; i < ChromaWidth; ++i) {
            const ChromaTerms c = chromaTerms(u[i], v[i]);
            writePixel(out + 6 * i, Luma.values[y[2 * i]], c);
            writePixel(out + 6 * i + 3, Luma.values[y[2 * i + 1]], c);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// B, G and R words of eight pixels from eight U Y V Y pixels' Y bytes and their chroma row's
// U Y V Y bytes: the scalar steps with word instructions (pmulhw is P, adds the saturation).
struct Bgr8 {
    __m128i b, g, r;
};

SIMD_TARGET_SSSE3 inline Bgr8 convert8(__m128i lumaPixels, __m128i chromaPixels) {
    const __m128i y = _mm_srli_epi16(lumaPixels, 8);
    const __m128i yp = _mm_mulhi_epi16(_mm_slli_epi16(_mm_subs_epu16(y, _mm_set1_epi16(16)), 3),
                                       _mm_set1_epi16(9576));
    const __m128i c = _mm_slli_epi16(
        _mm_sub_epi16(_mm_and_si128(chromaPixels, _mm_set1_epi16(0xFF)), _mm_set1_epi16(128)), 3);
    const __m128i u = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(2, 2, 0, 0)),
                                          _MM_SHUFFLE(2, 2, 0, 0));
    const __m128i v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 1, 1)),
                                          _MM_SHUFFLE(3, 3, 1, 1));
    const __m128i green = _mm_adds_epi16(_mm_mulhi_epi16(u, _mm_set1_epi16(-3218)),
                                         _mm_mulhi_epi16(v, _mm_set1_epi16(-6686)));
    return {_mm_adds_epi16(yp, _mm_mulhi_epi16(u, _mm_set1_epi16(16591))),
            _mm_adds_epi16(yp, green),
            _mm_adds_epi16(yp, _mm_mulhi_epi16(v, _mm_set1_epi16(13123)))};
}

SIMD_TARGET_SSSE3 inline __m128i mask(int chunk, int channel) {
    return _mm_load_si128(
        reinterpret_cast<const __m128i*>(platform::kBgrInterleave.bytes[chunk][channel]));
}

// Sixteen pixels: 32 U Y V Y bytes (and their chroma row's) to 48 B, G, R bytes.
SIMD_TARGET_SSSE3 inline void convert16(const uint8_t* in, const uint8_t* chroma, uint8_t* out) {
    auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const Bgr8 lo = convert8(load(in), load(chroma));
    const Bgr8 hi = convert8(load(in + 16), load(chroma + 16));
    const __m128i channels[3] = {_mm_packus_epi16(lo.b, hi.b), _mm_packus_epi16(lo.g, hi.g),
                                 _mm_packus_epi16(lo.r, hi.r)};
    for (int chunk = 0; chunk < 3; ++chunk) {
        __m128i bytes = _mm_shuffle_epi8(channels[0], mask(chunk, 0));
        bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(channels[1], mask(chunk, 1)));
        bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(channels[2], mask(chunk, 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * chunk), bytes);
    }
}

SIMD_TARGET_SSSE3 void convertRowSsse3(const uint8_t* in, const uint8_t* chroma, uint8_t* out) {
    for (int32_t x = 0; x < Width; x += 16) convert16(in + 2 * x, chroma + 2 * x, out + 3 * x);
}

// convert8's chroma terms for sixteen pixels, eight in each 128-bit lane; the two rows of a
// pair share them.
struct ChromaTerms16 {
    __m256i blue, green, red;
};

SIMD_TARGET_AVX2 inline ChromaTerms16 chromaTerms16(__m256i chromaPixels) {
    const __m256i c =
        _mm256_slli_epi16(_mm256_sub_epi16(_mm256_and_si256(chromaPixels, _mm256_set1_epi16(0xFF)),
                                           _mm256_set1_epi16(128)),
                          3);
    const __m256i u = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, _MM_SHUFFLE(2, 2, 0, 0)),
                                             _MM_SHUFFLE(2, 2, 0, 0));
    const __m256i v = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 1, 1)),
                                             _MM_SHUFFLE(3, 3, 1, 1));
    return {_mm256_mulhi_epi16(u, _mm256_set1_epi16(16591)),
            _mm256_adds_epi16(_mm256_mulhi_epi16(u, _mm256_set1_epi16(-3218)),
                              _mm256_mulhi_epi16(v, _mm256_set1_epi16(-6686))),
            _mm256_mulhi_epi16(v, _mm256_set1_epi16(13123))};
}

// B, G and R words of sixteen pixels from their U Y V Y bytes and chroma terms.
struct Bgr16 {
    __m256i b, g, r;
};

SIMD_TARGET_AVX2 inline Bgr16 addLuma(__m256i lumaPixels, const ChromaTerms16& c) {
    const __m256i y = _mm256_srli_epi16(lumaPixels, 8);
    const __m256i yp = _mm256_mulhi_epi16(
        _mm256_slli_epi16(_mm256_subs_epu16(y, _mm256_set1_epi16(16)), 3), _mm256_set1_epi16(9576));
    return {_mm256_adds_epi16(yp, c.blue), _mm256_adds_epi16(yp, c.green),
            _mm256_adds_epi16(yp, c.red)};
}

SIMD_TARGET_AVX2 inline __m256i mask2(int chunk, int channel) {
    return _mm256_broadcastsi128_si256(mask(chunk, channel));
}

// Pixels 0-7 and 16-23 of 64 bytes of U Y V Y in one vector, 8-15 and 24-31 in the other, so
// that the packs below give pixels 0-15 in the low lane and 16-31 in the high one.
struct LaneSplit {
    __m256i first, second;
};

SIMD_TARGET_AVX2 inline LaneSplit splitLanes(const uint8_t* p) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return {_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31)};
}

struct ChromaTerms32 {
    ChromaTerms16 first, second;
};

SIMD_TARGET_AVX2 inline ChromaTerms32 chromaTerms32(const uint8_t* chroma) {
    const LaneSplit colour = splitLanes(chroma);
    return {chromaTerms16(colour.first), chromaTerms16(colour.second)};
}

// Thirty-two pixels: each lane interleaves its sixteen with the SSSE3 masks, then the lanes'
// three chunks are put in order.
SIMD_TARGET_AVX2 inline void convert32(const uint8_t* in, const ChromaTerms32& terms,
                                       uint8_t* out) {
    const LaneSplit luma = splitLanes(in);
    const Bgr16 lo = addLuma(luma.first, terms.first);
    const Bgr16 hi = addLuma(luma.second, terms.second);
    const __m256i channels[3] = {_mm256_packus_epi16(lo.b, hi.b), _mm256_packus_epi16(lo.g, hi.g),
                                 _mm256_packus_epi16(lo.r, hi.r)};
    __m256i chunks[3];
    for (int chunk = 0; chunk < 3; ++chunk) {
        __m256i bytes = _mm256_shuffle_epi8(channels[0], mask2(chunk, 0));
        bytes = _mm256_or_si256(bytes, _mm256_shuffle_epi8(channels[1], mask2(chunk, 1)));
        chunks[chunk] = _mm256_or_si256(bytes, _mm256_shuffle_epi8(channels[2], mask2(chunk, 2)));
    }
    auto* bytes = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(bytes, _mm256_permute2x128_si256(chunks[0], chunks[1], 0x20));
    _mm256_storeu_si256(bytes + 1, _mm256_permute2x128_si256(chunks[2], chunks[0], 0x30));
    _mm256_storeu_si256(bytes + 2, _mm256_permute2x128_si256(chunks[1], chunks[2], 0x31));
}

// An even row and the odd row after it (none at the end of an odd count), which takes the even
// row's chroma: the chroma terms are worked out once for both.
SIMD_TARGET_AVX2 void convertRowPairAvx2(const uint8_t* even, const uint8_t* odd, uint8_t* evenOut,
                                         uint8_t* oddOut) {
    int32_t x = 0;
    for (; x + 32 <= Width; x += 32) {
        const ChromaTerms32 terms = chromaTerms32(even + 2 * x);
        convert32(even + 2 * x, terms, evenOut + 3 * x);
        if (odd) convert32(odd + 2 * x, terms, oddOut + 3 * x);
    }
    for (; x < Width; x += 16) {
        convert16(even + 2 * x, even + 2 * x, evenOut + 3 * x);
        if (odd) convert16(odd + 2 * x, even + 2 * x, oddOut + 3 * x);
    }
}

} // namespace

void UyvyToBgrSsse3(const uint8_t* uyvy, int32_t rows, uint8_t* rgb) {
    const size_t inRowBytes = size_t(Width) * 2;
    for (int32_t r = 0; r < rows; ++r) {
        // The chroma of odd rows is dropped: both rows of a pair take the even row's.
        convertRowSsse3(uyvy + size_t(r) * inRowBytes, uyvy + size_t(r & ~1) * inRowBytes,
                        rgb + size_t(rows - 1 - r) * RgbRowBytes);
    }
}

void UyvyToBgrAvx2(const uint8_t* uyvy, int32_t rows, uint8_t* rgb) {
    const size_t inRowBytes = size_t(Width) * 2;
    for (int32_t r = 0; r < rows; r += 2) {
        const uint8_t* even = uyvy + size_t(r) * inRowBytes;
        uint8_t* evenOut = rgb + size_t(rows - 1 - r) * RgbRowBytes;
        if (r + 1 < rows)
            convertRowPairAvx2(even, even + inRowBytes, evenOut, evenOut - RgbRowBytes);
        else
            convertRowPairAvx2(even, nullptr, evenOut, nullptr);
    }
}
#else
void UyvyToBgrSsse3(const uint8_t*, int32_t, uint8_t*) {
    std::abort(); // never chosen: Simd().UseSsse3() is false here
}
void UyvyToBgrAvx2(const uint8_t*, int32_t, uint8_t*) {
    std::abort(); // never chosen: Simd().UseAvx2() is false here
}
#endif

} // namespace zunder
