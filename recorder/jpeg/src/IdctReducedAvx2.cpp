// The reduced inverse transforms with AVX2, two blocks at a time: each 256-bit vector holds the
// same row of both blocks, one per 128-bit half, so ReducedKernels runs unchanged on both.
#include <immintrin.h>

#include <cstring>

#include "IdctReducedTables.h"
#include "JpegInternal.h"

// Only the kernels and this file's own code inside: headers shared with other files come first.
#include "platform/SimdTarget.h"
// Builds the AVX2 forms of the reduced transforms and hands them out by reduction. Avx2Ops
// supplies the vector operations, ReducedKernels makes a two-block transform of them, and the
// tables hold one instantiation per output size: kPairs the bare transforms, kRuns whole runs that
// choose by block kind. The kernel headers follow this line so that they are compiled for AVX2.
SIMD_TARGET_BEGIN("avx2")

#include "IdctReducedKernels.h"
#include "IdctReducedRuns.h"

namespace {

struct Avx2Ops {
    using V = __m256i;
    static constexpr int Lanes = 2;
    static V Load(const int16_t* a, const int16_t* b) {
        return _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
    }
    // Writes 16 bytes to each address whatever the output size, so RowPass stores to a scratch
    // array and copies only Columns bytes per row.
    static void Store(unsigned char* a, unsigned char* b, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b), _mm256_extracti128_si256(v, 1));
    }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set32(int32_t c) { return _mm256_set1_epi32(c); }
    // The mask is repeated because the shuffle indexes within each half; an index of -1 yields a
    // zero byte.
    static V Bytes(char b0, char b1, char b2, char b3, char b4, char b5, char b6, char b7, char b8,
                   char b9, char b10, char b11, char b12, char b13, char b14, char b15) {
        return _mm256_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14,
                                b15, b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13,
                                b14, b15);
    }
    static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
    static V MulAdd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    static V ShiftLeft32(V a, int n) { return _mm256_slli_epi32(a, n); }
    static V ShiftRight32(V a, int n) { return _mm256_srai_epi32(a, n); }
    // Packs per half, a's four lanes then b's, so the two blocks never mix. It saturates: 40000
    // becomes 32767.
    static V Pack32(V a, V b) { return _mm256_packs_epi32(a, b); }
    static V PackUs16(V a, V b) { return _mm256_packus_epi16(a, b); }
    static V Shuffle8(V a, V mask) { return _mm256_shuffle_epi8(a, mask); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V UnpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    static V UnpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
};

using Kernels = ReducedKernels<Avx2Ops>;

template <bool Sparse>
constexpr auto kPairs = BySizes<ReducedIdctPair>([]<int Rows, int Columns>() {
    return &Kernels::Transform<Rows, Columns, Sparse>;
});
constexpr auto kRuns = BySizes<ReducedRun>([]<int Rows, int Columns>() {
    return &RunPairs<FillDcOnly<Rows, Columns>, Kernels::Transform<Rows, Columns, true>,
                     Kernels::Transform<Rows, Columns, false>>;
});

} // namespace

ReducedIdctPair IdctReducedAvx2PairFor(int rowReduction, int columnReduction, bool sparse) {
    // The sparse form never reads rows 4-7 and ignores columns 4-7, so both blocks must have only
    // zeros there.
    return (sparse ? kPairs<true> : kPairs<false>)[SizeIndex(rowReduction, columnReduction)];
}

ReducedRun IdctReducedAvx2RunFor(int rowReduction, int columnReduction) {
    return kRuns[SizeIndex(rowReduction, columnReduction)];
}

SIMD_TARGET_END
