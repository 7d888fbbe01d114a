// CJpegDecoder: the reduced inverse transforms (a block to 4 x 4, 2 x 2 or 1 x 1 samples) and
// the MCU row they make. Each output sample is the inverse DCT averaged over the 2^r x 2^r
// full-size samples it stands for: the basis functions evaluated at the centre of the group,
// each frequency weighted by the mean of the cosine over the group's offsets. Columns first into
// 16-bit storage, then rows; 13-bit constants that include the 1/2 C(u) of each dimension.
#include <algorithm>
#include <cstring>

#include "IdctReducedRuns.h"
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

constexpr auto kScalar =
    BySizes<ReducedIdct>([]<int Rows, int Columns>() { return &IdctReducedN<Rows, Columns>; });

} // namespace

ReducedIdct IdctReducedScalarFor(int rowReduction, int columnReduction) {
    return kScalar[SizeIndex(rowReduction, columnReduction)];
}

ReducedIdctPair IdctReducedPairFor(int rowReduction, int columnReduction, bool sparse) {
    return JpegSimd().UseAvx2() ? IdctReducedAvx2PairFor(rowReduction, columnReduction, sparse)
                                : nullptr;
}

unsigned char IdctReducedDcOnly(int16_t dc) { return ReducedDcSample(dc); }

namespace {

constexpr auto kScalarRuns = BySizes<ReducedRun>([]<int Rows, int Columns>() {
    return &RunSingles<FillDcOnly<Rows, Columns>, IdctReducedN<Rows, Columns>,
                       IdctReducedN<Rows, Columns>>;
});

// Unreduced blocks: the integer transform itself (its SIMD forms give the same samples).
void IntDcOnly(const int16_t* block, unsigned char* out, int) { IdctIntDcOnly(block[0], out); }
void IntSse2(const int16_t* block, unsigned char* out, int) { IdctIntSse2(block, out); }
void IntScalar(const int16_t* block, unsigned char* out, int) {
    alignas(16) int16_t copy[64]; // IdctInt works in place
    std::memcpy(copy, block, sizeof(copy));
    CJpegDecoder::IdctInt(copy, out);
}
void IntPair(const int16_t* a, const int16_t* b, unsigned char* outA, unsigned char* outB, int) {
    IdctIntAvx2Pair(a, b, outA, outB);
}

} // namespace

ReducedRun ReducedRunFor(int rowReduction, int columnReduction) {
    const bool whole = rowReduction == 0 && columnReduction == 0;
    if (JpegSimd().UseAvx2())
        return whole ? RunPairs<IntDcOnly, IntPair, IntPair>
                     : IdctReducedAvx2RunFor(rowReduction, columnReduction);
    if (whole)
        return JpegUseSse2() ? RunSingles<IntDcOnly, IntSse2, IntSse2>
                             : RunSingles<IntDcOnly, IntScalar, IntScalar>;
    if (JpegSimd().UseSsse3()) return IdctReducedSsse3RunFor(rowReduction, columnReduction);
    return kScalarRuns[SizeIndex(rowReduction, columnReduction)];
}

// Where a scan's blocks go in the reduced picture's MCUs: 8 x 8 samples of each component
// (chroma is reduced less, to the luma samples' resolution, so those MCUs are unsampled), and
// ReducedDown MCU rows of the frame fill one row of them. ReducedAcross MCUs of the frame fill one
// across. A block covering (8 H / Hc) x (8 V / Vc) pixels gives that size >> Reduction. Set up
// with each scan's MCU order, so that the rows only look the places up.
void CJpegDecoder::SetupReducedPlaces() {
    const bool single = ScanCompCount == 1;
    const int areaWidth = 8 / ReducedAcross; // of one frame MCU in the reduced picture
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
        const int y = (k / across) * (8 >> rowReduction);
        ReducedPlaces[b] = {64 * c + 8 * y + x, rowReduction, columnReduction, -1};
    }
    // Places of the same sizes run two by two, so that pairs take the two blocks of one MCU.
    for (int b = 0; b < BlocksPerMcu; ++b) {
        ReducedPlace& place = ReducedPlaces[b];
        for (int later = b + 1; later < BlocksPerMcu && place.partner == -1; ++later) {
            ReducedPlace& other = ReducedPlaces[later];
            if (other.partner == -1 && other.rowReduction == place.rowReduction &&
                other.columnReduction == place.columnReduction) {
                place.partner = later;
                other.partner = kReducedPartnerTaken;
            }
        }
    }
    const int mcuBytes = single ? 64 : 192;
    for (int m = 0; m < std::min(McusPerRow, MaxBlocksPerRow); ++m)
        ReducedMcuOffsets[m] = mcuBytes * (m / ReducedAcross) + (m % ReducedAcross) * areaWidth;
}

// The blocks of MCU row `rowInGroup` of a group of ReducedDown rows to their places.
void CJpegDecoder::TransformReducedRow(int rowInGroup) {
    const int areaHeight = 8 / ReducedDown;
    ReducedPlaceRow row = {BlockSeg,
                           BlockMaxZag,
                           SampleBuf + 8 * rowInGroup * areaHeight,
                           ReducedMcuOffsets,
                           0,
                           BlocksPerMcu,
                           McusPerRow,
                           0,
                           -1,
                           0};
    for (int b = 0; b < BlocksPerMcu; ++b) {
        const ReducedPlace& place = ReducedPlaces[b];
        if (place.partner == kReducedPartnerTaken) continue;
        row.first = b;
        row.offset = place.offset;
        row.second = place.partner;
        row.secondOffset = place.partner >= 0 ? ReducedPlaces[place.partner].offset : 0;
        ReducedRunFor(place.rowReduction, place.columnReduction)(row);
    }
}
