// The colour steps with AVX2: two neighbouring MCUs per vector, one per 128-bit half (an odd
// last MCU goes through the SSE2 or SSSE3 routine), or two successive lines of one MCU.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "JpegInternal.h"

// Only the kernels and this file's own code inside: headers shared with other files come first.
#include "platform/SimdTarget.h"
SIMD_TARGET_BEGIN("avx2")

#include "ColourKernels.h"

namespace {

struct Avx2Ops {
    using V = __m256i;
    static constexpr int Lanes = 2;
    // 8 bytes at p into the low half, 8 bytes at p + step into the high half.
    static V Load8(const unsigned char* p, ptrdiff_t step) {
        return _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + step)), 1);
    }
    // 16 contiguous samples as 16-bit values.
    static V Widen16(const unsigned char* p) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void Store16(unsigned char* p, ptrdiff_t step, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + step), _mm256_extracti128_si256(v, 1));
    }
    static void Store8(unsigned char* p, ptrdiff_t step, V v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + step), _mm256_extracti128_si256(v, 1));
    }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set16(int16_t c) { return _mm256_set1_epi16(c); }
    static V Set32(int32_t c) { return _mm256_set1_epi32(c); }
    static V Bytes(char b0, char b1, char b2, char b3, char b4, char b5, char b6, char b7, char b8,
                   char b9, char b10, char b11, char b12, char b13, char b14, char b15) {
        return _mm256_broadcastsi128_si256(
            _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15));
    }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V MulAdd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    static V MulRound16(V a, V b) { return _mm256_mulhrs_epi16(a, b); }
    static V ShiftRight32(V a, int n) { return _mm256_srai_epi32(a, n); }
    static V Pack32(V a, V b) { return _mm256_packs_epi32(a, b); }
    static V PackUs16(V a, V b) { return _mm256_packus_epi16(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V UnpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V Shuffle8(V a, V mask) { return _mm256_shuffle_epi8(a, mask); }
};

using Kernels = ColourKernels<Avx2Ops>;

// The MCUs after the first done ones: the same job moved on.
ColourRowJob Rest(const ColourRowJob& job, int done, int pixelBytes) {
    ColourRowJob rest = job;
    const int mcuOut = 8 * (job.lumaPerLine) * pixelBytes;
    rest.samples += static_cast<ptrdiff_t>(job.mcuBytes) * done;
    rest.mcus -= done;
    for (int i = 0; i < job.lines; ++i) rest.out[i] += static_cast<ptrdiff_t>(mcuOut) * done;
    return rest;
}

} // namespace

void RgbxRowsAvx2(const ColourRowJob& job) {
    const int done = Kernels::Job<false, true>(job);
    if (done < job.mcus) RgbxRowsSse2(Rest(job, done, 4));
}

void BgrRowsAvx2(const ColourRowJob& job) {
    const int done = Kernels::Job<true, true>(job);
    if (done < job.mcus) BgrRowsSsse3(Rest(job, done, 3));
}

SIMD_TARGET_END
