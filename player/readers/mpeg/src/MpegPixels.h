#pragma once
// The pixel loops of reconstruction: storing or adding a transformed block, and forming one
// component's prediction with half-sample interpolation. The scalar versions define the results;
// the SSE2 and AVX2 versions give the same bytes and run unless ForceScalar is set.
#include <cstddef>
#include <cstdint>
#include <utility>

namespace mpeg {

// How a prediction is formed: half-sample steps across and down, and whether it is averaged
// into what the destination holds ((p + q + 1) >> 1).
struct PredictionKind {
    bool halfX;
    bool halfY;
    bool average;
};

// Eight rows of eight transformed values (-256..255): an intra block is stored + 128, a
// non-intra block added to the prediction; both saturated to 0..255. Reconstruction runs it
// fused with the transform (the IdctAddBlock routines, whose vector versions add in place).
void AddBlockPixelsScalar(const std::int16_t* block, std::uint8_t* dst, int stride,
                          bool addToPrediction);

// `rows` rows of one prediction kind and width: (a + b + 1) >> 1 for one half step,
// (a + b + c + d + 2) >> 2 for two; the source holds the extra column and row a half step reads.
using PredictRowsRoutine = void (*)(const std::uint8_t* src, int srcStride, std::uint8_t* dst,
                                    int dstStride, int rows);

// One version's prediction routines for rows of 8 and 16 samples and every kind.
struct PredictRowsTable {
    PredictRowsRoutine routine[2][8]; // [width is 16][halfX 4 | halfY 2 | average 1]

    // The routine for a width of 8 or 16.
    PredictRowsRoutine For(PredictionKind kind, int width) const {
        return routine[width == 16 ? 1 : 0]
                      [(kind.halfX ? 4 : 0) | (kind.halfY ? 2 : 0) | (kind.average ? 1 : 0)];
    }
};

// One version's table from its kernel template, which `pick` names as
// []<int W, bool XH, bool YH, bool AVG>() -> PredictRowsRoutine { return Kernel<W, XH, YH, AVG>; }.
template <typename Pick>
constexpr PredictRowsTable MakePredictRowsTable(Pick pick) {
    PredictRowsTable table{};
    const auto fill = [&]<int W, std::size_t... Kind>(PredictRowsRoutine(&row)[8],
                                                      std::index_sequence<Kind...>) {
        ((row[Kind] =
              pick.template operator()<W, (Kind & 4) != 0, (Kind & 2) != 0, (Kind & 1) != 0>()),
         ...);
    };
    fill.template operator()<8>(table.routine[0], std::make_index_sequence<8>{});
    fill.template operator()<16>(table.routine[1], std::make_index_sequence<8>{});
    return table;
}

// The scalar routines, which define the results, and the vector versions giving the same bytes:
// SSE2 (MpegPixelsSse2.cpp) and AVX2 (MpegPixelsAvx2.cpp: 16-sample rows with half steps across
// and down two rows at a time, the other kinds those of SSE2; only when Simd().UseAvx2()).
const PredictRowsTable& PredictRowsScalar();
const PredictRowsTable& PredictRowsSse2();
const PredictRowsTable& PredictRowsAvx2();
// The version the switch runs, chosen once per macroblock.
const PredictRowsTable& ChoosePredictRows();

} // namespace mpeg
