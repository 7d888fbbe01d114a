#include "PictureOutput.h"

#include "ZunderSimd.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zunder {

void PackRowScalar(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs, uint8_t* out) {
    for (int32_t i = 0; i < pairs; ++i) {
        out[4 * i] = packSample(u[i]);
        out[4 * i + 1] = packSample(y[2 * i]);
        out[4 * i + 2] = packSample(v[i]);
        out[4 * i + 3] = packSample(y[2 * i + 1]);
    }
}

#if defined(__SSE2__)
namespace {

// Eight pairs; signed bytes + 128 is the top bit flipped.
void pack8(const int16_t* y, const int16_t* u, const int16_t* v, uint8_t* out) {
    auto shifted = [](const int16_t* p) {
        return _mm_srai_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 6);
    };
    const __m128i u8 = _mm_packs_epi16(shifted(u), shifted(u));
    const __m128i uv = _mm_unpacklo_epi8(u8, _mm_packs_epi16(shifted(v), shifted(v)));
    const __m128i luma = _mm_packs_epi16(shifted(y), shifted(y + 8));
    const __m128i flip = _mm_set1_epi8(int8_t(0x80));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(_mm_unpacklo_epi8(uv, luma), flip));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_xor_si128(_mm_unpackhi_epi8(uv, luma), flip));
}

} // namespace

void PackRowSse2(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs, uint8_t* out) {
    if (pairs < 8) return PackRowScalar(y, u, v, pairs, out);
    // The last step overlaps the one before it rather than falling back to single pairs.
    for (int32_t i = 0; i < pairs; i += 8) {
        const int32_t at = i + 8 <= pairs ? i : pairs - 8;
        pack8(y + 2 * at, u + at, v + at, out + 4 * at);
    }
}
#else
void PackRowSse2(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs, uint8_t* out) {
    PackRowScalar(y, u, v, pairs, out);
}
#endif

void PaintVbiStripe(const std::array<uint8_t, 200>& stripeBitmap, uint8_t* yuvOut) {
    std::memset(yuvOut, 128, size_t(StripeRows) * UyvyRowBytes);
    for (int32_t row = 0; row < StripeRows; ++row) {
        uint8_t* out = yuvOut + size_t(row) * UyvyRowBytes;
        for (int32_t cell = 0; cell < 10; ++cell) {
            // Only the even bytes (the low halves of 16-bit words) are shown.
            const uint8_t bits = stripeBitmap[size_t(20 * row + 2 * cell)];
            for (int32_t bit = 0; bit < 8; ++bit) {
                const uint8_t luma = (bits & (0x80 >> bit)) ? 255 : 0;
                const int32_t firstPixel = (cell * 8 + bit) * 9;
                for (int32_t p = firstPixel; p < firstPixel + 9; ++p) out[2 * p + 1] = luma;
            }
        }
    }
}

} // namespace zunder
