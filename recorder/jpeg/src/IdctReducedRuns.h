#pragma once
// A place's blocks in an MCU row through the transforms their kind needs, chosen per block with
// direct calls: DC-only blocks (BlockMaxZag 1), blocks whose coefficients lie in the top left
// 4 x 4 (zigzag positions 0-9), and the rest. A file that instantiates these with kernels built
// for wider vectors includes this after its target options (and <cstring> before them), so that
// the kernels inline; the helpers have internal linkage so that each file keeps its own build.
#include <cstring>

#include "IdctReducedTables.h"
#include "ReducedPlaceRow.h"

namespace {

// What the reduced transforms give everywhere for a block whose AC coefficients are all zero:
// the DC through both passes, wrapping and rounding as they do.
inline unsigned char ReducedDcSample(int16_t dc) {
    const auto wide = static_cast<uint32_t>(static_cast<int32_t>(dc));
    const auto row = static_cast<int16_t>(static_cast<uint16_t>(
        static_cast<int32_t>(wide * 2896u + kReducedRowRound) >> kReducedRowShift));
    const int32_t sample =
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(row)) * 2896u +
                             kReducedColumnRound) >>
        kReducedColumnShift;
    const int32_t value = sample + 128; // clamped without std::clamp, which is shared
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// A reduced DC-only block: one value over its size, in stores of a fixed size.
template <int Rows, int Columns>
void FillDcOnly(const int16_t* block, unsigned char* out, int stride) {
    const unsigned char s = ReducedDcSample(block[0]);
    for (int i = 0; i < Rows; ++i) std::memset(out + stride * i, s, Columns);
}

inline bool IsDcOnly(int32_t maxZag) { return maxZag == 1; }
inline bool IsSparse(int32_t maxZag) { return maxZag <= 10; }

template <auto DcOnly, auto Sparse, auto Full>
void SinglesOfPlace(const ReducedPlaceRow& row, int first, int offset) {
    unsigned char* const samples = row.samples + offset;
    for (int m = 0, j = first; m < row.mcus; ++m, j += row.step) {
        const int16_t* block = row.blocks[j];
        unsigned char* out = samples + row.mcuOffsets[m];
        const int32_t zag = row.maxZag[j];
        if (IsDcOnly(zag)) {
            DcOnly(block, out, 8);
        } else if (IsSparse(zag)) {
            Sparse(block, out, 8);
        } else {
            Full(block, out, 8);
        }
    }
}

template <auto DcOnly, auto Sparse, auto Full>
void RunSingles(const ReducedPlaceRow& row) {
    SinglesOfPlace<DcOnly, Sparse, Full>(row, row.first, row.offset);
    if (row.second >= 0) SinglesOfPlace<DcOnly, Sparse, Full>(row, row.second, row.secondOffset);
}

// Two blocks (a and b may be the same): filled when both are DC-only, else through one pair
// transform, sparse when both are (a DC-only block's transform is its fill).
template <auto DcOnly, auto SparsePair, auto FullPair>
[[gnu::always_inline]] inline void PairOfKinds(const int16_t* a, const int16_t* b, int32_t zagA,
                                               int32_t zagB, unsigned char* outA,
                                               unsigned char* outB) {
    if (IsDcOnly(zagA) && IsDcOnly(zagB)) {
        DcOnly(a, outA, 8);
        DcOnly(b, outB, 8);
    } else if (IsSparse(zagA) && IsSparse(zagB)) {
        SparsePair(a, b, outA, outB, 8);
    } else {
        FullPair(a, b, outA, outB, 8);
    }
}

// An odd last block goes with itself (both lanes write the same samples). Out of line, so that
// the loop's own call is the one the kernels inline into.
template <auto DcOnly, auto SparsePair, auto FullPair>
[[gnu::noinline]] void LastOfPairs(const ReducedPlaceRow& row, int m, int j) {
    unsigned char* const out = row.samples + row.offset + row.mcuOffsets[m];
    PairOfKinds<DcOnly, SparsePair, FullPair>(row.blocks[j], row.blocks[j], row.maxZag[j],
                                              row.maxZag[j], out, out);
}

// Pairs of blocks: of the two places in each MCU, or of one place in two neighbouring MCUs.
template <auto DcOnly, auto SparsePair, auto FullPair>
void RunPairs(const ReducedPlaceRow& row) {
    constexpr auto pair = PairOfKinds<DcOnly, SparsePair, FullPair>;
    unsigned char* const samples = row.samples + row.offset;
    if (row.second >= 0) {
        unsigned char* const secondSamples = row.samples + row.secondOffset;
        for (int m = 0, j = row.first, k = row.second; m < row.mcus;
             ++m, j += row.step, k += row.step)
            pair(row.blocks[j], row.blocks[k], row.maxZag[j], row.maxZag[k],
                 samples + row.mcuOffsets[m], secondSamples + row.mcuOffsets[m]);
        return;
    }
    int m = 0;
    int j = row.first;
    for (; m + 1 < row.mcus; m += 2, j += 2 * row.step) {
        const int k = j + row.step;
        pair(row.blocks[j], row.blocks[k], row.maxZag[j], row.maxZag[k],
             samples + row.mcuOffsets[m], samples + row.mcuOffsets[m + 1]);
    }
    if (m < row.mcus) LastOfPairs<DcOnly, SparsePair, FullPair>(row, m, j);
}

} // namespace
