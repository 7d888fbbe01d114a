// Scalar pixel loops of reconstruction, and the choice of the SSE2 and AVX2 ones.
#include "MpegPixels.h"

#include <algorithm>

#include "mpeg/MpegSimd.h"

namespace mpeg {
namespace {

// The step and averaging choices are template arguments, so each instance compiles to one fixed
// formula and tests nothing per sample.
template <int W, bool XH, bool YH, bool AVG>
void PredictRows(const std::uint8_t* s, int sstride, std::uint8_t* d, int dstride, int h) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < W; ++i) {
            int v;
            // The four-sample mean rounds once over the whole sum: 10, 11, 12 and 14 give (47 + 2)
            // >> 2 = 12.
            if constexpr (!XH && !YH)
                v = s[i];
            else if constexpr (XH && !YH)
                v = (s[i] + s[i + 1] + 1) >> 1;
            else if constexpr (!XH && YH)
                v = (s[i] + s[i + sstride] + 1) >> 1;
            else
                v = (s[i] + s[i + 1] + s[i + sstride] + s[i + sstride + 1] + 2) >> 2;
            // The interpolated value is already rounded here and is rounded again with the
            // destination: 10 held and 13 formed give 12.
            if constexpr (AVG)
                d[i] = static_cast<std::uint8_t>((d[i] + v + 1) >> 1);
            else
                d[i] = static_cast<std::uint8_t>(v);
        }
        s += sstride;
        d += dstride;
    }
}

} // namespace

void AddBlockPixelsScalar(const std::int16_t* bp, std::uint8_t* rfp, int stride,
                          bool addToPrediction) {
    // The sum is taken in int, so 200 + 100 saturates to 255 instead of wrapping.
    if (addToPrediction) {
        for (int i = 0; i < 8; ++i, rfp += stride, bp += 8)
            for (int j = 0; j < 8; ++j)
                rfp[j] = static_cast<std::uint8_t>(std::clamp(bp[j] + rfp[j], 0, 255));
    } else {
        // The destination's old contents are ignored: a value of 0 stores 128, and -200 stores 0.
        for (int i = 0; i < 8; ++i, rfp += stride, bp += 8)
            for (int j = 0; j < 8; ++j)
                rfp[j] = static_cast<std::uint8_t>(std::clamp(bp[j] + 128, 0, 255));
    }
}

const PredictRowsTable& PredictRowsScalar() {
    static constexpr PredictRowsTable kTable =
        MakePredictRowsTable([]<int W, bool XH, bool YH, bool AVG>() -> PredictRowsRoutine {
            return PredictRows<W, XH, YH, AVG>;
        });
    return kTable;
}

const PredictRowsTable& ChoosePredictRows() {
    // AVX2 is asked first because its table already includes the SSE2 routines for the kinds it
    // does not widen.
    if (Simd().UseAvx2()) return PredictRowsAvx2();
    return Simd().UseSse2() ? PredictRowsSse2() : PredictRowsScalar();
}

} // namespace mpeg
