// The colour rows with SSSE3: 16 pixels a vector, the rest with the scalar rows.
#include "MpegColour.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstdint>

#include <platform/BgrInterleaveMasks.h>
#include <platform/SimdTarget.h>

// The kernels are included inside this region because their functions are forced inline and use
// SSSE3 intrinsics; compiled for another target they could not be inlined here.
SIMD_TARGET_BEGIN("ssse3")

#include "MpegColourKernels.h"

namespace mpeg {
namespace {

struct Ssse3Ops {
    using V = __m128i;
    static constexpr int Pixels = 16;
    static V Zero() { return _mm_setzero_si128(); }
    static V Set16(std::int16_t c) { return _mm_set1_epi16(c); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    template <int N>
    static V ShiftRight16(V a) {
        // The arithmetic shift keeps the sign, rounding negative chroma down as the scalar code
        // does.
        return _mm_srai_epi16(a, N);
    }
    static V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    // Given the same vector twice, this and UnpackHi16 repeat each word: c0 c0 c1 c1, one chroma
    // value per pixel pair.
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    // Signed words saturate to unsigned bytes, which does the scalar clamp's work: -5 becomes 0,
    // 300 becomes 255.
    static V PackUs16(V a, V b) { return _mm_packus_epi16(a, b); }
    static V Load(const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    // Eight bytes as words.
    static V LoadWords(const std::uint8_t* p) {
        // Loads exactly eight bytes, the half-width chroma of 16 pixels, so the last step does not
        // read past the row.
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), Zero());
    }
    static V Mask(int chunk, int channel) {
        // This load requires each mask to be 16-byte aligned.
        return _mm_load_si128(
            reinterpret_cast<const __m128i*>(platform::kBgrInterleave.bytes[chunk][channel]));
    }
    // 16 pixels' B, G and R bytes as 48 interleaved bytes.
    static void StoreBgr(V b, V g, V r, std::uint8_t* out) {
        // Each mask moves one channel to its places and zeroes the rest, so OR merges the three.
        // Chunk 0 ends with B of pixel 5 (byte 15 = 3 * 5) and chunk 1 starts with its G.
        for (int chunk = 0; chunk < 3; ++chunk) {
            V bytes = _mm_shuffle_epi8(b, Mask(chunk, 0));
            bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(g, Mask(chunk, 1)));
            bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(r, Mask(chunk, 2)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * chunk), bytes);
        }
    }
    // Takes what does not fill a vector: a width of 20 leaves 4 pixels, and a phase 1 row comes
    // here whole.
    static constexpr auto RowRest = ConvertRowScalar;
    static constexpr auto FullRowRest = ConvertFullRowScalar;
};

using Kernels = MpegColourKernels<Ssse3Ops>;

} // namespace

void ConvertRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                     int phase, int width, std::uint8_t* bgr) {
    Kernels::Row(y, cb, cr, phase, width, bgr);
}

void ConvertFullRowSsse3(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                         int width, std::uint8_t* bgr) {
    Kernels::FullRow(y, cb, cr, width, bgr);
}

} // namespace mpeg

SIMD_TARGET_END
#endif
