#pragma once
// The pixel loops of reconstruction: storing or adding a transformed block, and forming one
// component's prediction with half-sample interpolation. The scalar versions define the results;
// the SSE2 and AVX2 versions give the same bytes and run unless ForceScalar is set.
#include <cstdint>

namespace mpeg {

// How a prediction is formed: half-sample steps across and down, and whether it is averaged
// into what the destination holds ((p + q + 1) >> 1).
struct PredictionKind {
    bool halfX;
    bool halfY;
    bool average;
};

// Eight rows of eight transformed values (-256..255): an intra block is stored + 128, a
// non-intra block added to the prediction; both saturated to 0..255.
void AddBlockPixels(const std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction);
void AddBlockPixelsScalar(const std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction);
void AddBlockPixelsSse2(const std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction);

// `rows` rows of `width` (8 or 16) samples: (a + b + 1) >> 1 for one half step,
// (a + b + c + d + 2) >> 2 for two; the source holds the extra column and row a half step reads.
void PredictPixels(PredictionKind kind, int width, const std::uint8_t* src, int srcStride, std::uint8_t* dst,
                   int dstStride, int rows);
void PredictPixelsScalar(PredictionKind kind, int width, const std::uint8_t* src, int srcStride,
                         std::uint8_t* dst, int dstStride, int rows);
void PredictPixelsSse2(PredictionKind kind, int width, const std::uint8_t* src, int srcStride, std::uint8_t* dst,
                       int dstStride, int rows);
// The AVX2 version (MpegPixelsAvx2.cpp): 16-sample rows with half steps across and down two rows
// at a time, the rest through PredictPixelsSse2; only when UseAvx2().
void PredictPixelsAvx2(PredictionKind kind, int width, const std::uint8_t* src, int srcStride, std::uint8_t* dst,
                       int dstStride, int rows);

}  // namespace mpeg
