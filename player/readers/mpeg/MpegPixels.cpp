// Scalar pixel loops of reconstruction, and the choice of the SSE2 and AVX2 ones.
#include "MpegPixels.h"

#include <algorithm>

#include "MpegSimd.h"

namespace mpeg {
namespace {

// Forms predictions and stores residual blocks, one sample at a time, where no SIMD version is
// chosen. PredictRows is compiled once for each width and mix of half steps and averaging, so its
// inner loop has no run-time choice of kind. PredictPixels and AddBlockPixels pick an
// implementation by processor support on each call; PredictPixelsScalar then finds its loop
// through the kPredictors table.
template <int W, bool XH, bool YH, bool AVG>
void PredictRows(const std::uint8_t* s, int sstride, std::uint8_t* d, int dstride, int h) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < W; ++i) {
            int v;
            if constexpr (!XH && !YH)
                v = s[i];
            else if constexpr (XH && !YH)
                v = (s[i] + s[i + 1] + 1) >> 1;
            else if constexpr (!XH && YH)
                v = (s[i] + s[i + sstride] + 1) >> 1;
            else
                v = (s[i] + s[i + 1] + s[i + sstride] + s[i + sstride + 1] + 2) >> 2;
            // Interpolation rounds first and averaging rounds again: samples 4 and 5 give 5, and
            // with 8 in the destination (8 + 5 + 1) >> 1 gives 7. Merging the two steps would
            // change results.
            if constexpr (AVG)
                d[i] = static_cast<std::uint8_t>((d[i] + v + 1) >> 1);
            else
                d[i] = static_cast<std::uint8_t>(v);
        }
        s += sstride;
        d += dstride;
    }
}

using RowPredictor = void (*)(const std::uint8_t*, int, std::uint8_t*, int, int);

// The order must match the index built in PredictPixelsScalar: 4 for halfX, 2 for halfY, 1 for
// average. Index 5 is thus a horizontal half step with averaging.
template <int W>
constexpr RowPredictor kPredictors[8] = {
    PredictRows<W, false, false, false>, PredictRows<W, false, false, true>,
    PredictRows<W, false, true, false>,  PredictRows<W, false, true, true>,
    PredictRows<W, true, false, false>,  PredictRows<W, true, false, true>,
    PredictRows<W, true, true, false>,   PredictRows<W, true, true, true>,
};

}  // namespace

void AddBlockPixels(const std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction) {
    if (UseSse2())
        AddBlockPixelsSse2(block, dst, stride, addToPrediction);
    else
        AddBlockPixelsScalar(block, dst, stride, addToPrediction);
}

void AddBlockPixelsScalar(const std::int16_t* bp, std::uint8_t* rfp, int stride, bool addToPrediction) {
    if (addToPrediction) {
        // The sum is clamped as an int before the cast: 200 + 100 becomes 255, where a bare cast
        // would wrap to 44.
        for (int i = 0; i < 8; ++i, rfp += stride, bp += 8)
            for (int j = 0; j < 8; ++j) rfp[j] = static_cast<std::uint8_t>(std::clamp(bp[j] + rfp[j], 0, 255));
    } else {
        for (int i = 0; i < 8; ++i, rfp += stride, bp += 8)
            for (int j = 0; j < 8; ++j) rfp[j] = static_cast<std::uint8_t>(std::clamp(bp[j] + 128, 0, 255));
    }
}

void PredictPixels(PredictionKind kind, int width, const std::uint8_t* src, int srcStride, std::uint8_t* dst,
                   int dstStride, int rows) {
    // Only the four-sample means of 16-sample rows gain from AVX2; the other kinds skip the check.
    if (width == 16 && kind.halfX && kind.halfY && UseAvx2())
        PredictPixelsAvx2(kind, width, src, srcStride, dst, dstStride, rows);
    else if (UseSse2())
        PredictPixelsSse2(kind, width, src, srcStride, dst, dstStride, rows);
    else
        PredictPixelsScalar(kind, width, src, srcStride, dst, dstStride, rows);
}

// A width other than 8 or 16 writes nothing.
void PredictPixelsScalar(PredictionKind kind, int width, const std::uint8_t* src, int srcStride,
                         std::uint8_t* dst, int dstStride, int rows) {
    const int index = (kind.halfX ? 4 : 0) | (kind.halfY ? 2 : 0) | (kind.average ? 1 : 0);
    if (width == 16)
        kPredictors<16>[index](src, srcStride, dst, dstStride, rows);
    else if (width == 8)
        kPredictors<8>[index](src, srcStride, dst, dstStride, rows);
}

}  // namespace mpeg
