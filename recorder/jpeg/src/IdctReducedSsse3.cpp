// The reduced inverse transforms with SSSE3, the same samples as the scalar code: the first pass
// takes the 8 columns of a block as the lanes of a vector, the second forms each output row's
// dot products with multiply-add and horizontal adds. Every sum wraps in 32 bits as the scalar
// code's does, so the order of the additions cannot change a result.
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

template <int Columns> JPEG_SSSE3 inline V Constants(int j) {
    return _mm_setr_epi16(ReducedConstant<Columns>(j, 0), ReducedConstant<Columns>(j, 1), ReducedConstant<Columns>(j, 2),
                          ReducedConstant<Columns>(j, 3), ReducedConstant<Columns>(j, 4), ReducedConstant<Columns>(j, 5),
                          ReducedConstant<Columns>(j, 6), ReducedConstant<Columns>(j, 7));
}

// Up to four sums of one row, one per 32-bit lane: sums j, j + 1, j + 2, j + 3.
template <int Columns> JPEG_SSSE3 inline V RowSums(V row, int j) {
    if constexpr (Columns == 1) {
        const V m = _mm_madd_epi16(row, Constants<1>(0));
        const V h = _mm_hadd_epi32(m, m);
        return _mm_hadd_epi32(h, h);
    } else if constexpr (Columns == 2) {
        const V h = _mm_hadd_epi32(_mm_madd_epi16(row, Constants<2>(0)), _mm_madd_epi16(row, Constants<2>(1)));
        return _mm_hadd_epi32(h, h);
    } else {
        const V h01 = _mm_hadd_epi32(_mm_madd_epi16(row, Constants<Columns>(j)), _mm_madd_epi16(row, Constants<Columns>(j + 1)));
        const V h23 =
            _mm_hadd_epi32(_mm_madd_epi16(row, Constants<Columns>(j + 2)), _mm_madd_epi16(row, Constants<Columns>(j + 3)));
        return _mm_hadd_epi32(h01, h23);
    }
}

// Descaled, + 128, clamped to 0..255 by the two saturating packs.
JPEG_SSSE3 inline V Samples(V sums) {
    const V v = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(static_cast<int32_t>(kReducedColumnRound))),
                                             kReducedColumnShift),
                              _mm_set1_epi32(128));
    const V words = _mm_packs_epi32(v, v);
    return _mm_packus_epi16(words, words);
}

template <int Rows, int Columns, bool Sparse> JPEG_SSSE3 void IdctReducedN(const int16_t* block, unsigned char* out, int stride) {
    V work[Rows];
    ColumnPass<Rows, Sparse>(block, work);
    for (int i = 0; i < Rows; ++i) {
        unsigned char* line = out + static_cast<ptrdiff_t>(stride) * i;
        const V first = Samples(RowSums<Columns>(work[i], 0));
        if constexpr (Columns == 8) {
            const V second = Samples(RowSums<Columns>(work[i], 4));
            _mm_storel_epi64(reinterpret_cast<V*>(line), _mm_unpacklo_epi32(first, second));
        } else {
            const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(first));
            std::memcpy(line, &bytes, Columns);
        }
    }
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
