// The reduced inverse transforms with SSSE3, one block at a time.
#include <immintrin.h>

#include <cstring>

#include "IdctReducedTables.h"
#include "JpegInternal.h"
#include "platform/SimdTarget.h"

namespace {

// Hands out the reduced transforms and run routines as function pointers, looked up in tables
// built at compile time. The struct wraps 128-bit intrinsics as the vector type of the shared
// kernels; with one lane, a load or store ignores its second address. One binds a kernel to a size
// and to its sparse or full form, and the tables hold an instance for each pair of reductions.
// Nothing here tests the processor, so a caller must know that SSSE3 is present before calling a
// returned pointer.
struct Ssse3Ops {
    using V = __m128i;
    static constexpr int Lanes = 1;
    SIMD_TARGET_SSSE3 static V Load(const int16_t* a, const int16_t*) {
        return _mm_loadu_si128(reinterpret_cast<const V*>(a));
    }
    SIMD_TARGET_SSSE3 static void Store(unsigned char* a, unsigned char*, V v) {
        // The aligned store faults unless a is a multiple of 16; the load above takes any address.
        _mm_store_si128(reinterpret_cast<V*>(a), v);
    }
    SIMD_TARGET_SSSE3 static V Zero() { return _mm_setzero_si128(); }
    SIMD_TARGET_SSSE3 static V Set32(int32_t c) { return _mm_set1_epi32(c); }
    SIMD_TARGET_SSSE3 static V Bytes(char b0, char b1, char b2, char b3, char b4, char b5, char b6,
                                     char b7, char b8, char b9, char b10, char b11, char b12,
                                     char b13, char b14, char b15) {
        return _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
    }
    SIMD_TARGET_SSSE3 static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    SIMD_TARGET_SSSE3 static V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
    SIMD_TARGET_SSSE3 static V MulAdd16(V a, V b) { return _mm_madd_epi16(a, b); }
    SIMD_TARGET_SSSE3 static V ShiftLeft32(V a, int n) { return _mm_slli_epi32(a, n); }
    SIMD_TARGET_SSSE3 static V ShiftRight32(V a, int n) { return _mm_srai_epi32(a, n); }
    // Saturates to signed 16 bits: 40000 becomes 32767 instead of wrapping to a negative value.
    SIMD_TARGET_SSSE3 static V Pack32(V a, V b) { return _mm_packs_epi32(a, b); }
    SIMD_TARGET_SSSE3 static V PackUs16(V a, V b) { return _mm_packus_epi16(a, b); }
    SIMD_TARGET_SSSE3 static V Shuffle8(V a, V mask) { return _mm_shuffle_epi8(a, mask); }
    SIMD_TARGET_SSSE3 static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    SIMD_TARGET_SSSE3 static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    SIMD_TARGET_SSSE3 static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    SIMD_TARGET_SSSE3 static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    SIMD_TARGET_SSSE3 static V UnpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    SIMD_TARGET_SSSE3 static V UnpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
};

} // namespace

// The kernels are compiled for the same target as the operations above, which lets those inline
// into them. Shared headers stay before this region, so that their inline functions keep the
// baseline target.
SIMD_TARGET_BEGIN("ssse3")
#include "IdctReducedKernels.h"
#include "IdctReducedRuns.h"
SIMD_TARGET_END

namespace {

using Kernels = ReducedKernels<Ssse3Ops>;

template <int Rows, int Columns, bool Sparse>
SIMD_TARGET_SSSE3 void One(const int16_t* block, unsigned char* out, int stride) {
    // One lane reads and writes only the first block; the second is named again, not null, so
    // the kernels' address arithmetic on it stays defined.
    Kernels::Transform<Rows, Columns, Sparse>(block, block, out, out, stride);
}

template <bool Sparse>
constexpr auto kTransforms = BySizes<ReducedIdct>([]<int Rows, int Columns>() {
    return &One<Rows, Columns, Sparse>;
});
// A run entry carries the DC-only fill, the sparse and the full transform of its size, so its
// lookup needs no sparse flag.
constexpr auto kRuns = BySizes<ReducedRun>([]<int Rows, int Columns>() {
    return &RunSingles<FillDcOnly<Rows, Columns>, One<Rows, Columns, true>,
                       One<Rows, Columns, false>>;
});

} // namespace

ReducedIdct IdctReducedSsse3For(int rowReduction, int columnReduction, bool sparse) {
    // Reductions 1 and 2 select entry 4 x 1 + 2 = 6, the instance with 4 rows and 2 columns.
    return (sparse ? kTransforms<true>
                   : kTransforms<false>)[SizeIndex(rowReduction, columnReduction)];
}

ReducedRun IdctReducedSsse3RunFor(int rowReduction, int columnReduction) {
    return kRuns[SizeIndex(rowReduction, columnReduction)];
}
