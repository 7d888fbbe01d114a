// The colour rows with AVX2: 32 pixels a vector, the rest with the SSSE3 rows.
#include "MpegColour.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstdint>

#include <platform/BgrInterleaveMasks.h>
#include <platform/SimdTarget.h>

SIMD_TARGET_BEGIN("avx2")

#include "MpegColourKernels.h"

namespace mpeg {
namespace {

struct Avx2Ops {
    using V = __m256i;
    static constexpr int Pixels = 32;
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set16(std::int16_t c) { return _mm256_set1_epi16(c); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    template <int N>
    static V ShiftRight16(V a) {
        return _mm256_srai_epi16(a, N);
    }
    // The unpacks work within each lane: luma pixels 0-7 and 16-23 go to the low words, 8-15 and
    // 24-31 to the high ones; the chroma words (0-7 in lane 0, 8-15 in lane 1) doubled in-lane
    // match them.
    static V UnpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V UnpackHi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V PackUs16(V a, V b) { return _mm256_packus_epi16(a, b); }
    static V Load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    // Sixteen bytes as words.
    static V LoadWords(const std::uint8_t* p) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static V Mask(int chunk, int channel) {
        return _mm256_broadcastsi128_si256(_mm_load_si128(
            reinterpret_cast<const __m128i*>(platform::kBgrInterleave.bytes[chunk][channel])));
    }
    // 32 pixels, lane 0 holding pixels 0-15 and lane 1 pixels 16-31 of each channel, as 96 bytes.
    static void StoreBgr(V b, V g, V r, std::uint8_t* out) {
        V chunks[3];
        for (int chunk = 0; chunk < 3; ++chunk) {
            V bytes = _mm256_shuffle_epi8(b, Mask(chunk, 0));
            bytes = _mm256_or_si256(bytes, _mm256_shuffle_epi8(g, Mask(chunk, 1)));
            chunks[chunk] = _mm256_or_si256(bytes, _mm256_shuffle_epi8(r, Mask(chunk, 2)));
        }
        // Lane 0 holds bytes 0-47, lane 1 bytes 48-95.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_permute2x128_si256(chunks[0], chunks[1], 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                            _mm256_blend_epi32(chunks[2], chunks[0], 0xF0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64),
                            _mm256_permute2x128_si256(chunks[1], chunks[2], 0x31));
    }
    static constexpr auto RowRest = ConvertRowSsse3;
    static constexpr auto FullRowRest = ConvertFullRowSsse3;
};

using Kernels = MpegColourKernels<Avx2Ops>;

} // namespace

void ConvertRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                    int phase, int width, std::uint8_t* bgr) {
    Kernels::Row(y, cb, cr, phase, width, bgr);
}

void ConvertFullRowAvx2(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                        int width, std::uint8_t* bgr) {
    Kernels::FullRow(y, cb, cr, width, bgr);
}

} // namespace mpeg

SIMD_TARGET_END
#endif
