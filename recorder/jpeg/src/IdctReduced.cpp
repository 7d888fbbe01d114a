// CJpegDecoder: the reduced inverse transforms (a block to 4 x 4, 2 x 2 or 1 x 1 samples) and
// the MCU row they make. Each output sample is the inverse DCT averaged over the 2^r x 2^r
// full-size samples it stands for: the basis functions evaluated at the centre of the group,
// each frequency weighted by the mean of the cosine over the group's offsets. Columns first into
// 16-bit storage, then rows; 13-bit constants that include the 1/2 C(u) of each dimension.
#include <algorithm>
#include <cstring>

#include "IdctReducedTables.h"
#include "JpegInternal.h"
#include "recorder/jpeg/CJpegDecoder.h"

namespace {

// Wrapping 32-bit arithmetic, as in IdctInt: hostile coefficients wrap instead of overflowing.
using Acc = uint32_t;
Acc Val(int16_t v) { return static_cast<Acc>(static_cast<int32_t>(v)); }
int32_t Descale(Acc value, Acc round, int shift) {
    return static_cast<int32_t>(value + round) >> shift;
}
int16_t Cut16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// N sums from 8 inputs, undescaled.
template <int N>
void Reduce(const int16_t x[8], Acc out[N]) {
    for (int i = 0; i < (N + 1) / 2; ++i) {
        Acc even = 0;
        Acc odd = 0;
        for (int u = 0; u < 8; u += 2)
            even += Val(x[u]) * static_cast<Acc>(static_cast<int32_t>(Reduced<N>::A[i][u]));
        for (int u = 1; u < 8; u += 2)
            odd += Val(x[u]) * static_cast<Acc>(static_cast<int32_t>(Reduced<N>::A[i][u]));
        out[i] = even + odd;
        if (N - 1 - i != i) out[N - 1 - i] = even - odd;
    }
}

unsigned char Sample(int32_t value) {
    return static_cast<unsigned char>(std::clamp(value + 128, 0, 255));
}

constexpr Acc kRowRound = kReducedRowRound;
constexpr int kRowShift = kReducedRowShift;
constexpr Acc kColumnRound = kReducedColumnRound;
constexpr int kColumnShift = kReducedColumnShift;

// Rows x Columns samples: the first pass reduces each column's 8 vertical frequencies to Rows,
// the second each row's 8 horizontal frequencies to Columns (coefficient (u, v) is block[8u + v]).
template <int Rows, int Columns>
void IdctReducedN(const int16_t* block, unsigned char* out, int stride) {
    int16_t work[8][Rows]; // work[v][i]: first-pass result i of column v
    Acc sums[8];
    for (int v = 0; v < 8; ++v) {
        int16_t x[8];
        for (int u = 0; u < 8; ++u) x[u] = block[8 * u + v];
        Reduce<Rows>(x, sums);
        for (int i = 0; i < Rows; ++i) work[v][i] = Cut16(Descale(sums[i], kRowRound, kRowShift));
    }
    for (int i = 0; i < Rows; ++i) {
        int16_t x[8];
        for (int v = 0; v < 8; ++v) x[v] = work[v][i];
        Reduce<Columns>(x, sums);
        for (int j = 0; j < Columns; ++j)
            out[stride * i + j] = Sample(Descale(sums[j], kColumnRound, kColumnShift));
    }
}

template <int Rows>
constexpr ReducedIdct ByColumns[4] = {IdctReducedN<Rows, 8>, IdctReducedN<Rows, 4>,
                                      IdctReducedN<Rows, 2>, IdctReducedN<Rows, 1>};
constexpr const ReducedIdct* ByRows[4] = {ByColumns<8>, ByColumns<4>, ByColumns<2>, ByColumns<1>};

} // namespace

ReducedIdct IdctReducedScalarFor(int rowReduction, int columnReduction) {
    return ByRows[rowReduction & 3][columnReduction & 3];
}

ReducedIdct IdctReducedFor(int rowReduction, int columnReduction, bool sparse) {
    if (JpegSimd().UseSsse3()) return IdctReducedSsse3For(rowReduction, columnReduction, sparse);
    return IdctReducedScalarFor(rowReduction, columnReduction);
}

ReducedIdctPair IdctReducedPairFor(int rowReduction, int columnReduction, bool sparse) {
    return JpegSimd().UseAvx2() ? IdctReducedAvx2PairFor(rowReduction, columnReduction, sparse)
                                : nullptr;
}

namespace {
void IntPair(const int16_t* a, const int16_t* b, unsigned char* outA, unsigned char* outB, int) {
    IdctIntAvx2Pair(a, b, outA, outB);
}
} // namespace

// What IdctReduced gives for a block whose AC coefficients are all zero, whatever its sizes.
unsigned char IdctReducedDcOnly(int16_t dc) {
    const int16_t row = Cut16(Descale(Val(dc) * 2896u, kRowRound, kRowShift));
    return Sample(Descale(Val(row) * 2896u, kColumnRound, kColumnShift));
}

namespace {
// A reduced block whose AC coefficients are all zero: one value over its size, in stores of a
// fixed size.
template <int Rows, int Columns>
void FillDcOnly(int16_t dc, unsigned char* out) {
    const unsigned char s = IdctReducedDcOnly(dc);
    for (int i = 0; i < Rows; ++i) std::memset(out + 8 * i, s, Columns);
}
using DcFill = void (*)(int16_t dc, unsigned char* out);
template <int Rows>
constexpr DcFill FillByColumns[4] = {FillDcOnly<Rows, 8>, FillDcOnly<Rows, 4>, FillDcOnly<Rows, 2>,
                                     FillDcOnly<Rows, 1>};
constexpr const DcFill* FillByRows[4] = {FillByColumns<8>, FillByColumns<4>, FillByColumns<2>,
                                         FillByColumns<1>};
} // namespace

// The blocks of MCU row `rowInGroup` of a group of ReducedDown rows go to their place in the
// reduced picture's MCUs: 8 x 8 samples of each component (chroma is reduced less, to the luma
// samples' resolution, so those MCUs are unsampled). ReducedAcross MCUs of the frame fill one
// of them across. A block covering (8 H / Hc) x (8 V / Vc) pixels gives that size >> Reduction.
void CJpegDecoder::TransformReducedRow(int rowInGroup) {
    const bool single = ScanCompCount == 1;
    const int areaWidth = 8 / ReducedAcross; // of one frame MCU in the reduced picture
    const int areaHeight = 8 / ReducedDown;
    struct Place {
        int offset;       // of the block's top left sample in its reduced MCU, for MCU column 0
        int rowReduction; // of the transform, per dimension
        int columnReduction;
        DcFill fill;
        ReducedIdct transform;
        ReducedIdct sparse; // for blocks whose coefficients lie in the top left 4 x 4
        ReducedIdctPair pair;
        ReducedIdctPair sparsePair;
    };
    Place places[MaxMcuBlocks];
    for (int b = 0, first = 0; b < BlocksPerMcu; ++b) {
        const int c = McuBlockComp[b];
        if (c != McuBlockComp[first]) first = b;
        const int across = single ? 1 : CompHSamp[c];
        const int down = single ? 1 : CompVSamp[c];
        // log2 of how many pixels each sample of the component spans per dimension: 0 or 1.
        const int rowReduction = Reduction - (single ? 0 : (CompVSamp[0] / down) - 1);
        const int columnReduction = Reduction - (single ? 0 : (CompHSamp[0] / across) - 1);
        const int k = b - first;
        const int x = (k % across) * (8 >> columnReduction);
        const int y = rowInGroup * areaHeight + (k / across) * (8 >> rowReduction);
        const bool reduced = rowReduction != 0 || columnReduction != 0;
        // An unreduced block fills its reduced MCU's block whole: IdctInt's AVX2 pairs serve it.
        const ReducedIdctPair whole = JpegSimd().UseAvx2() ? IntPair : nullptr;
        places[b] = {64 * c + 8 * y + x,
                     rowReduction,
                     columnReduction,
                     FillByRows[rowReduction & 3][columnReduction & 3],
                     IdctReducedFor(rowReduction, columnReduction, false),
                     IdctReducedFor(rowReduction, columnReduction, true),
                     reduced ? IdctReducedPairFor(rowReduction, columnReduction, false) : whole,
                     reduced ? IdctReducedPairFor(rowReduction, columnReduction, true) : whole};
    }
    // Zigzag positions 0-9 all lie in the top left 4 x 4.
    auto sparse = [this](int j) { return BlockMaxZag[j] <= 10; };
    auto transformOne = [&](const Place& p, int j, unsigned char* out) {
        if (p.rowReduction == 0 && p.columnReduction == 0) {
            // Unreduced: the integer transform itself (its SIMD forms give the same samples).
            if (BlockMaxZag[j] == 1) {
                IdctIntDcOnly(BlockSeg[j][0], out);
            } else if (JpegUseSse2()) {
                IdctIntSse2(BlockSeg[j], out);
            } else {
                std::memcpy(TempBlock, BlockSeg[j], sizeof(TempBlock));
                IdctInt(TempBlock, out);
            }
        } else if (BlockMaxZag[j] == 1) {
            p.fill(BlockSeg[j][0], out);
        } else {
            (sparse(j) ? p.sparse : p.transform)(BlockSeg[j], out, 8);
        }
    };
    // With AVX2 a block waits for the same block of the next MCU, to be transformed with it.
    struct Pending {
        int j = -1;
        unsigned char* out = nullptr;
    };
    Pending pending[MaxMcuBlocks];
    const ptrdiff_t mcuBytes = single ? 64 : 192;
    int j = 0;
    for (int m = 0; m < McusPerRow; ++m) {
        unsigned char* mcu =
            SampleBuf + mcuBytes * (m / ReducedAcross) + (m % ReducedAcross) * areaWidth;
        for (int b = 0; b < BlocksPerMcu; ++b, ++j) {
            const Place& p = places[b];
            unsigned char* out = mcu + p.offset;
            if (p.pair == nullptr || BlockMaxZag[j] == 1) {
                transformOne(p, j, out);
            } else if (pending[b].j < 0) {
                pending[b] = {j, out};
            } else {
                const Pending& w = pending[b];
                (sparse(j) && sparse(w.j) ? p.sparsePair : p.pair)(BlockSeg[w.j], BlockSeg[j],
                                                                   w.out, out, 8);
                pending[b] = {};
            }
        }
    }
    for (int b = 0; b < BlocksPerMcu; ++b)
        if (pending[b].j >= 0) transformOne(places[b], pending[b].j, pending[b].out);
}
