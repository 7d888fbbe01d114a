#pragma once
// The reduced inverse transforms written once over a kind of vector (Ops): with SSSE3 a vector
// holds one row of one block, with AVX2 the same row of two blocks, one per 128-bit half (every
// operation used works within each half). The first pass takes a block's 8 columns as lanes,
// the second four rows at a time. Every sum wraps in 32 bits as the scalar code's does, so the
// order of the additions cannot change a result. A file that instantiates it for wider vectors
// includes it after its target options. Every part is forced inline: a run of blocks inlines
// several whole transforms, past what the compiler would inline by itself, and a part left out
// of line costs a call and its vectors spilled.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "IdctReducedTables.h"

template <typename Ops>
struct ReducedKernels {
    using V = typename Ops::V;

    [[gnu::always_inline]] static V Pair(int16_t a, int16_t b) {
        return Ops::Set32(
            static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(a)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16)));
    }

    // (v + round) >> 11 cut to 16 bits: bits 11..26 of the sum, the sign taken from bit 26.
    [[gnu::always_inline]] static V DescaleCut(V lo, V hi) {
        const V round = Ops::Set32(static_cast<int32_t>(kReducedRowRound));
        constexpr int up = 16 - kReducedRowShift;
        lo = Ops::ShiftRight32(Ops::ShiftLeft32(Ops::Add32(lo, round), up), 16);
        hi = Ops::ShiftRight32(Ops::ShiftLeft32(Ops::Add32(hi, round), up), 16);
        return Ops::Pack32(lo, hi);
    }

    // The first pass: work[i] holds first-pass result i of each of the 8 columns (of block a, and
    // in the high half of block b). Sparse: only rows 0-3 of the block can hold coefficients.
    template <int Rows, bool Sparse>
    [[gnu::always_inline]] static void ColumnPass(const int16_t* a, const int16_t* b,
                                                  V work[Rows]) {
        V r[8];
        for (int u = 0; u < 8; ++u)
            r[u] = Sparse && u >= 4 ? Ops::Zero() : Ops::Load(a + 8 * u, b + 8 * u);
        // Interleaved pairs of rows, (0, 2), (4, 6), (1, 3), (5, 7), for columns 0-3 and 4-7.
        const int pairs[4][2] = {{0, 2}, {4, 6}, {1, 3}, {5, 7}};
        V lo[4];
        V hi[4];
        for (int p = 0; p < 4; ++p) {
            lo[p] = Ops::UnpackLo16(r[pairs[p][0]], r[pairs[p][1]]);
            hi[p] = Ops::UnpackHi16(r[pairs[p][0]], r[pairs[p][1]]);
        }
        for (int i = 0; i < (Rows + 1) / 2; ++i) {
            const int16_t* c = Reduced<Rows>::A[i];
            V k[4];
            for (int p = 0; p < 4; ++p) k[p] = Pair(c[pairs[p][0]], c[pairs[p][1]]);
            V evenLo = Ops::MulAdd16(lo[0], k[0]);
            V evenHi = Ops::MulAdd16(hi[0], k[0]);
            V oddLo = Ops::MulAdd16(lo[2], k[2]);
            V oddHi = Ops::MulAdd16(hi[2], k[2]);
            if constexpr (!Sparse) {
                evenLo = Ops::Add32(evenLo, Ops::MulAdd16(lo[1], k[1]));
                evenHi = Ops::Add32(evenHi, Ops::MulAdd16(hi[1], k[1]));
                oddLo = Ops::Add32(oddLo, Ops::MulAdd16(lo[3], k[3]));
                oddHi = Ops::Add32(oddHi, Ops::MulAdd16(hi[3], k[3]));
            }
            work[i] = DescaleCut(Ops::Add32(evenLo, oddLo), Ops::Add32(evenHi, oddHi));
            if (Rows - 1 - i != i)
                work[Rows - 1 - i] =
                    DescaleCut(Ops::Sub32(evenLo, oddLo), Ops::Sub32(evenHi, oddHi));
        }
    }

    // Descaled, + 128 (both in 32 bits), four samples a vector.
    [[gnu::always_inline]] static V Descaled(V sums) {
        const V round = Ops::Set32(static_cast<int32_t>(kReducedColumnRound));
        return Ops::Add32(Ops::ShiftRight32(Ops::Add32(sums, round), kReducedColumnShift),
                          Ops::Set32(128));
    }

    // Bytes 4j + i to 4i + j: four samples of each of four outputs to four of each row.
    [[gnu::always_inline]] static V TransposeBytes(V v) {
        return Ops::Shuffle8(v, Ops::Bytes(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    }

    // The second pass on four first-pass rows (rows 0-3 of a group; missing rows are zero): each
    // row's eight values reduced to Columns samples, row i's samples at out + i * stride for
    // i < rows. The rows are turned so that a vector holds one pair of columns of all four, then
    // multiply-add forms four rows' sums at once. Sparse: columns 4-7 are zero.
    template <int Columns, bool Sparse>
    [[gnu::always_inline]] static void RowPass(const V w[4], int rows, unsigned char* outA,
                                               unsigned char* outB, int stride) {
        const V even = Ops::Bytes(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14,
                                  15); // columns 0 2 4 6 1 3 5 7
        V p[4];
        for (int i = 0; i < 4; ++i) p[i] = Ops::Shuffle8(w[i], even);
        const V a = Ops::UnpackLo32(p[0], p[1]);
        const V b = Ops::UnpackLo32(p[2], p[3]);
        const V c = Ops::UnpackHi32(p[0], p[1]);
        const V d = Ops::UnpackHi32(p[2], p[3]);
        // Column pairs (0, 2), (4, 6), (1, 3), (5, 7), lane i holding row i's pair.
        const V q[4] = {Ops::UnpackLo64(a, b), Ops::UnpackHi64(a, b), Ops::UnpackLo64(c, d),
                        Ops::UnpackHi64(c, d)};
        constexpr int pairs[4][2] = {{0, 2}, {4, 6}, {1, 3}, {5, 7}};
        V sums[Columns];
        for (int j = 0; j < (Columns + 1) / 2; ++j) {
            const int16_t* k = Reduced<Columns>::A[j];
            V evenSum = Ops::MulAdd16(q[0], Pair(k[pairs[0][0]], k[pairs[0][1]]));
            V oddSum = Ops::MulAdd16(q[2], Pair(k[pairs[2][0]], k[pairs[2][1]]));
            if constexpr (!Sparse) {
                evenSum =
                    Ops::Add32(evenSum, Ops::MulAdd16(q[1], Pair(k[pairs[1][0]], k[pairs[1][1]])));
                oddSum =
                    Ops::Add32(oddSum, Ops::MulAdd16(q[3], Pair(k[pairs[3][0]], k[pairs[3][1]])));
            }
            sums[j] = Descaled(Ops::Add32(evenSum, oddSum));
            if (Columns - 1 - j != j) sums[Columns - 1 - j] = Descaled(Ops::Sub32(evenSum, oddSum));
        }
        // The saturating packs clamp to 0..255; then row i's samples lie at i * Columns.
        alignas(16) unsigned char samples[2][32];
        if constexpr (Columns == 8) {
            const V first = TransposeBytes(
                Ops::PackUs16(Ops::Pack32(sums[0], sums[1]), Ops::Pack32(sums[2], sums[3])));
            const V second = TransposeBytes(
                Ops::PackUs16(Ops::Pack32(sums[4], sums[5]), Ops::Pack32(sums[6], sums[7])));
            Ops::Store(samples[0], samples[1], Ops::UnpackLo32(first, second));
            Ops::Store(samples[0] + 16, samples[1] + 16, Ops::UnpackHi32(first, second));
        } else if constexpr (Columns == 4) {
            Ops::Store(samples[0], samples[1],
                       TransposeBytes(Ops::PackUs16(Ops::Pack32(sums[0], sums[1]),
                                                    Ops::Pack32(sums[2], sums[3]))));
        } else if constexpr (Columns == 2) {
            const V bytes = Ops::PackUs16(Ops::Pack32(sums[0], sums[1]), Ops::Zero());
            Ops::Store(samples[0], samples[1],
                       Ops::Shuffle8(bytes, Ops::Bytes(0, 4, 1, 5, 2, 6, 3, 7, -1, -1, -1, -1, -1,
                                                       -1, -1, -1)));
        } else {
            const V words = Ops::Pack32(sums[0], sums[0]);
            Ops::Store(samples[0], samples[1], Ops::PackUs16(words, words));
        }
        unsigned char* const outs[2] = {outA, outB};
        for (int block = 0; block < Ops::Lanes; ++block)
            for (int i = 0; i < rows; ++i)
                std::memcpy(outs[block] + static_cast<ptrdiff_t>(stride) * i,
                            samples[block] + Columns * i, Columns);
    }

    // Block a to outA (and with two lanes block b to outB).
    template <int Rows, int Columns, bool Sparse>
    [[gnu::always_inline]] static void Transform(const int16_t* a, const int16_t* b,
                                                 unsigned char* outA, unsigned char* outB,
                                                 int stride) {
        V work[8];
        ColumnPass<Rows, Sparse>(a, b, work);
        for (int i = Rows; i < 8; ++i) work[i] = Ops::Zero();
        RowPass<Columns, Sparse>(work, Rows < 4 ? Rows : 4, outA, outB, stride);
        if constexpr (Rows == 8) {
            const ptrdiff_t half = 4 * static_cast<ptrdiff_t>(stride);
            RowPass<Columns, Sparse>(work + 4, 4, outA + half, outB + half, stride);
        }
    }
};
