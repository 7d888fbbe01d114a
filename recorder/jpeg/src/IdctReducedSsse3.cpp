// The reduced inverse transforms with SSSE3, the same samples as the scalar code: the first pass
// takes the 8 columns of a block as the lanes of a vector, the second four rows at a time as the
// lanes. Every sum wraps in 32 bits as the scalar code's does, so the order of the additions
// cannot change a result.
#include <immintrin.h>

#include <cstring>

#include "IdctReducedTables.h"
#include "JpegInternal.h"

namespace {

#define JPEG_SSSE3 __attribute__((target("ssse3")))

using V = __m128i;

JPEG_SSSE3 inline V Pair(int16_t a, int16_t b) {
    return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(a)) |
                                               (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16)));
}

// (v + round) >> 11 cut to 16 bits: bits 11..26 of the sum, the sign taken from bit 26.
JPEG_SSSE3 inline V DescaleCut(V lo, V hi) {
    const V round = _mm_set1_epi32(static_cast<int32_t>(kReducedRowRound));
    constexpr int up = 16 - kReducedRowShift;
    lo = _mm_srai_epi32(_mm_slli_epi32(_mm_add_epi32(lo, round), up), 16);
    hi = _mm_srai_epi32(_mm_slli_epi32(_mm_add_epi32(hi, round), up), 16);
    return _mm_packs_epi32(lo, hi);
}

// The first pass: work[i] holds first-pass result i of each of the 8 columns. Sparse: only
// rows 0-3 of the block can hold coefficients.
template <int Rows, bool Sparse> JPEG_SSSE3 inline void ColumnPass(const int16_t* block, V work[Rows]) {
    V r[8];
    for (int u = 0; u < 8; ++u)
        r[u] = Sparse && u >= 4 ? _mm_setzero_si128() : _mm_loadu_si128(reinterpret_cast<const V*>(block + 8 * u));
    // Interleaved pairs of rows, (0, 2), (4, 6), (1, 3), (5, 7), for columns 0-3 and 4-7.
    const int pairs[4][2] = {{0, 2}, {4, 6}, {1, 3}, {5, 7}};
    V lo[4];
    V hi[4];
    for (int p = 0; p < 4; ++p) {
        lo[p] = _mm_unpacklo_epi16(r[pairs[p][0]], r[pairs[p][1]]);
        hi[p] = _mm_unpackhi_epi16(r[pairs[p][0]], r[pairs[p][1]]);
    }
    for (int i = 0; i < (Rows + 1) / 2; ++i) {
        const int16_t* a = Reduced<Rows>::A[i];
        V k[4];
        for (int p = 0; p < 4; ++p) k[p] = Pair(a[pairs[p][0]], a[pairs[p][1]]);
        V evenLo = _mm_madd_epi16(lo[0], k[0]);
        V evenHi = _mm_madd_epi16(hi[0], k[0]);
        V oddLo = _mm_madd_epi16(lo[2], k[2]);
        V oddHi = _mm_madd_epi16(hi[2], k[2]);
        if constexpr (!Sparse) {
            evenLo = _mm_add_epi32(evenLo, _mm_madd_epi16(lo[1], k[1]));
            evenHi = _mm_add_epi32(evenHi, _mm_madd_epi16(hi[1], k[1]));
            oddLo = _mm_add_epi32(oddLo, _mm_madd_epi16(lo[3], k[3]));
            oddHi = _mm_add_epi32(oddHi, _mm_madd_epi16(hi[3], k[3]));
        }
        work[i] = DescaleCut(_mm_add_epi32(evenLo, oddLo), _mm_add_epi32(evenHi, oddHi));
        if (Rows - 1 - i != i) work[Rows - 1 - i] = DescaleCut(_mm_sub_epi32(evenLo, oddLo), _mm_sub_epi32(evenHi, oddHi));
    }
}

// Descaled, + 128 (both in 32 bits), four samples a vector.
JPEG_SSSE3 inline V Descaled(V sums) {
    const V round = _mm_set1_epi32(static_cast<int32_t>(kReducedColumnRound));
    return _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(sums, round), kReducedColumnShift), _mm_set1_epi32(128));
}

// Bytes 4j + i to 4i + j: four samples of each of four outputs to four of each row.
JPEG_SSSE3 inline V TransposeBytes(V v) {
    return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
}

// The second pass on four first-pass rows (rows 0-3 of a group; missing rows are zero): each
// row's eight values reduced to Columns samples, row i's samples at out + i * stride for
// i < rows. The rows are turned so that a vector holds one pair of columns of all four, then
// multiply-add forms four rows' sums at once. Sparse: columns 4-7 are zero.
template <int Columns, bool Sparse> JPEG_SSSE3 inline void RowPass(const V w[4], int rows, unsigned char* out, int stride) {
    const V even = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15); // columns 0 2 4 6 1 3 5 7
    V p[4];
    for (int i = 0; i < 4; ++i) p[i] = _mm_shuffle_epi8(w[i], even);
    const V a = _mm_unpacklo_epi32(p[0], p[1]);
    const V b = _mm_unpacklo_epi32(p[2], p[3]);
    const V c = _mm_unpackhi_epi32(p[0], p[1]);
    const V d = _mm_unpackhi_epi32(p[2], p[3]);
    // Column pairs (0, 2), (4, 6), (1, 3), (5, 7), lane i holding row i's pair.
    const V q[4] = {_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b), _mm_unpacklo_epi64(c, d), _mm_unpackhi_epi64(c, d)};
    constexpr int pairs[4][2] = {{0, 2}, {4, 6}, {1, 3}, {5, 7}};
    V sums[Columns];
    for (int j = 0; j < (Columns + 1) / 2; ++j) {
        const int16_t* k = Reduced<Columns>::A[j];
        V evenSum = _mm_madd_epi16(q[0], Pair(k[pairs[0][0]], k[pairs[0][1]]));
        V oddSum = _mm_madd_epi16(q[2], Pair(k[pairs[2][0]], k[pairs[2][1]]));
        if constexpr (!Sparse) {
            evenSum = _mm_add_epi32(evenSum, _mm_madd_epi16(q[1], Pair(k[pairs[1][0]], k[pairs[1][1]])));
            oddSum = _mm_add_epi32(oddSum, _mm_madd_epi16(q[3], Pair(k[pairs[3][0]], k[pairs[3][1]])));
        }
        sums[j] = Descaled(_mm_add_epi32(evenSum, oddSum));
        if (Columns - 1 - j != j) sums[Columns - 1 - j] = Descaled(_mm_sub_epi32(evenSum, oddSum));
    }
    // The saturating packs clamp to 0..255; then row i's samples lie at i * Columns.
    alignas(16) unsigned char samples[32];
    if constexpr (Columns == 8) {
        const V first = TransposeBytes(_mm_packus_epi16(_mm_packs_epi32(sums[0], sums[1]), _mm_packs_epi32(sums[2], sums[3])));
        const V second = TransposeBytes(_mm_packus_epi16(_mm_packs_epi32(sums[4], sums[5]), _mm_packs_epi32(sums[6], sums[7])));
        _mm_store_si128(reinterpret_cast<V*>(samples), _mm_unpacklo_epi32(first, second));
        _mm_store_si128(reinterpret_cast<V*>(samples + 16), _mm_unpackhi_epi32(first, second));
    } else if constexpr (Columns == 4) {
        _mm_store_si128(reinterpret_cast<V*>(samples),
                        TransposeBytes(_mm_packus_epi16(_mm_packs_epi32(sums[0], sums[1]), _mm_packs_epi32(sums[2], sums[3]))));
    } else if constexpr (Columns == 2) {
        const V bytes = _mm_packus_epi16(_mm_packs_epi32(sums[0], sums[1]), _mm_setzero_si128());
        _mm_store_si128(reinterpret_cast<V*>(samples),
                        _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, -1, -1, -1, -1, -1, -1, -1, -1)));
    } else {
        const V words = _mm_packs_epi32(sums[0], sums[0]);
        _mm_store_si128(reinterpret_cast<V*>(samples), _mm_packus_epi16(words, words));
    }
    for (int i = 0; i < rows; ++i) std::memcpy(out + static_cast<ptrdiff_t>(stride) * i, samples + Columns * i, Columns);
}

template <int Rows, int Columns, bool Sparse> JPEG_SSSE3 void IdctReducedN(const int16_t* block, unsigned char* out, int stride) {
    V work[8];
    ColumnPass<Rows, Sparse>(block, work);
    for (int i = Rows; i < 8; ++i) work[i] = _mm_setzero_si128();
    RowPass<Columns, Sparse>(work, Rows < 4 ? Rows : 4, out, stride);
    if constexpr (Rows == 8) RowPass<Columns, Sparse>(work + 4, 4, out + 4 * static_cast<ptrdiff_t>(stride), stride);
}

template <int Rows, bool Sparse>
constexpr ReducedIdct ByColumns[4] = {IdctReducedN<Rows, 8, Sparse>, IdctReducedN<Rows, 4, Sparse>,
                                      IdctReducedN<Rows, 2, Sparse>, IdctReducedN<Rows, 1, Sparse>};
template <bool Sparse>
constexpr const ReducedIdct* ByRows[4] = {ByColumns<8, Sparse>, ByColumns<4, Sparse>, ByColumns<2, Sparse>,
                                          ByColumns<1, Sparse>};

} // namespace

ReducedIdct IdctReducedSsse3For(int rowReduction, int columnReduction, bool sparse) {
    return (sparse ? ByRows<true> : ByRows<false>)[rowReduction & 3][columnReduction & 3];
}
