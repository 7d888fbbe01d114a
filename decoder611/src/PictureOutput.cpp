/*
 * Turns 16-bit plane samples into U Y V Y bytes, one picture row per call, and paints a block of
 * rows from a bitmap. The three row packers take the same arguments and give the same bytes: the
 * AVX2 one hands rows under 16 pairs to the SSE2 one, which hands rows under 8 to the scalar one.
 * Built without SSE2, both vector names forward to the scalar loop, so callers need no condition
 * of their own.
 */
#include "PictureOutput.h"

#include "ZunderSimd.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>

#include <platform/SimdTarget.h>
#endif

namespace zunder {

void PackRowScalar(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs,
                   uint8_t* out) {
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
        // The shift must come before the saturating pack, which does the clamp: 8192 >> 6 is 128,
        // packed to 127, and the flip makes it 255.
        return _mm_srai_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 6);
    };
    // Both halves hold the same eight U bytes; the unpack below reads just the low one.
    const __m128i u8 = _mm_packs_epi16(shifted(u), shifted(u));
    const __m128i uv = _mm_unpacklo_epi8(u8, _mm_packs_epi16(shifted(v), shifted(v)));
    const __m128i luma = _mm_packs_epi16(shifted(y), shifted(y + 8));
    const __m128i flip = _mm_set1_epi8(int8_t(0x80));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_xor_si128(_mm_unpacklo_epi8(uv, luma), flip));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                     _mm_xor_si128(_mm_unpackhi_epi8(uv, luma), flip));
}

} // namespace

void PackRowSse2(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs,
                 uint8_t* out) {
    if (pairs < 8) return PackRowScalar(y, u, v, pairs, out);
    // The last step overlaps the one before it rather than falling back to single pairs.
    for (int32_t i = 0; i < pairs; i += 8) {
        // With 20 pairs the steps start at 0, 8 and 12, so pairs 12 to 15 are written twice with
        // equal bytes. Fewer than 8 pairs would make the start negative, hence the scalar path
        // above.
        const int32_t at = i + 8 <= pairs ? i : pairs - 8;
        pack8(y + 2 * at, u + at, v + at, out + 4 * at);
    }
}

namespace {

// Sixteen pairs. The packs work within each 128-bit lane: the luma qwords are put back in order,
// so that each lane interleaves its own eight pairs, and the lanes' halves are stored in order.
SIMD_TARGET_AVX2 inline __m256i shifted16(const int16_t* p) {
    return _mm256_srai_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), 6);
}

SIMD_TARGET_AVX2 void pack16(const int16_t* y, const int16_t* u, const int16_t* v, uint8_t* out) {
    const __m256i u8 = _mm256_packs_epi16(shifted16(u), shifted16(u));
    const __m256i uv = _mm256_unpacklo_epi8(u8, _mm256_packs_epi16(shifted16(v), shifted16(v)));
    // The pack leaves luma 0-7, 16-23, 8-15, 24-31; 0xD8 swaps the middle two qwords.
    const __m256i luma =
        _mm256_permute4x64_epi64(_mm256_packs_epi16(shifted16(y), shifted16(y + 16)), 0xD8);
    const __m256i flip = _mm256_set1_epi8(int8_t(0x80));
    const __m256i first = _mm256_xor_si256(_mm256_unpacklo_epi8(uv, luma), flip);
    const __m256i second = _mm256_xor_si256(_mm256_unpackhi_epi8(uv, luma), flip);
    // first holds pairs 0-3 and 8-11, second 4-7 and 12-15: 0x20 joins the low lanes into pairs
    // 0-7, 0x31 the high ones into 8-15.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                        _mm256_permute2x128_si256(first, second, 0x31));
}

} // namespace

SIMD_TARGET_AVX2 void PackRowAvx2(const int16_t* y, const int16_t* u, const int16_t* v,
                                  int32_t pairs, uint8_t* out) {
    if (pairs < 16) return PackRowSse2(y, u, v, pairs, out);
    for (int32_t i = 0; i < pairs; i += 16) {
        const int32_t at = i + 16 <= pairs ? i : pairs - 16;
        pack16(y + 2 * at, u + at, v + at, out + 4 * at);
    }
}
#else
void PackRowSse2(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs,
                 uint8_t* out) {
    PackRowScalar(y, u, v, pairs, out);
}
void PackRowAvx2(const int16_t* y, const int16_t* u, const int16_t* v, int32_t pairs,
                 uint8_t* out) {
    PackRowScalar(y, u, v, pairs, out);
}
#endif

void PaintVbiStripe(const std::array<uint8_t, 200>& stripeBitmap, uint8_t* yuvOut) {
    // The loops below write just the odd bytes, Y, so U and V keep this neutral 128.
    std::memset(yuvOut, 128, size_t(StripeRows) * UyvyRowBytes);
    for (int32_t row = 0; row < StripeRows; ++row) {
        uint8_t* out = yuvOut + size_t(row) * UyvyRowBytes;
        for (int32_t cell = 0; cell < 10; ++cell) {
            // Only the even bytes (the low halves of 16-bit words) are shown.
            const uint8_t bits = stripeBitmap[size_t(20 * row + 2 * cell)];
            for (int32_t bit = 0; bit < 8; ++bit) {
                const uint8_t luma = (bits & (0x80 >> bit)) ? 255 : 0;
                // Bits run from the top one down, each 9 pixels wide: cell 1, bit 2 covers pixels
                // 90 to 98. The 80 bits of a row fill 720 pixels, exactly UyvyRowBytes.
                const int32_t firstPixel = (cell * 8 + bit) * 9;
                for (int32_t p = firstPixel; p < firstPixel + 9; ++p) out[2 * p + 1] = luma;
            }
        }
    }
}

} // namespace zunder
