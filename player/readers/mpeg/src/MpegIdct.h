#pragma once
// FastIdct: the separable integer inverse DCT of the decoder, and MismatchControl (7.4.4).
#include <cstdint>

namespace mpeg {

// The transform's weights, 2048 x sqrt(2) x cos(k pi / 16), shared by both versions.
namespace idct_weights {
inline constexpr int W1 = 2841;
inline constexpr int W2 = 2676;
inline constexpr int W3 = 2408;
inline constexpr int W5 = 1609;
inline constexpr int W6 = 1108;
inline constexpr int W7 = 565;
} // namespace idct_weights

// In place: rows, then columns; results limited to -256..255. Coefficients are in -2048..2047
// (as the block decoders saturate them). The scalar transform, which defines the results.
void FastIdctScalar(std::int16_t* block);
// The same transform in SSE2 (MpegIdctSse2.cpp), bit for bit; blocks whose row results leave
// 16 bits go to FastIdctScalar.
void FastIdctSse2(std::int16_t* block);
// The reconstruction of one coded block: transforms it, stores the results + 128 (intra) or
// adds them to the prediction in dst (non-intra), saturated to 0..255, and clears the block for
// the next one.
using IdctAddBlockRoutine = void (*)(std::int16_t* block, std::uint8_t* dst, int stride,
                                     bool addToPrediction);
// IdctAddBlockAvx2, IdctAddBlockSse2 or, when ForceScalar is set, IdctAddBlockScalar; chosen once
// per macroblock.
IdctAddBlockRoutine ChooseIdctAddBlock();
// FastIdctScalar, AddBlockPixelsScalar and a clear, which define the results.
void IdctAddBlockScalar(std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction);
// The same in SSE2, bit for bit; blocks holding only their first and last coefficients (a DC
// and the mismatch control's toggle) skip the row stage.
void IdctAddBlockSse2(std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction);
// The same with the dense blocks' transform in AVX2 (MpegIdctAvx2.cpp); only when Simd().UseAvx2().
void IdctAddBlockAvx2(std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction);
// IdctAddBlockAvx2 on each block comp of a macroblock whose bit is set in coded, into dst[comp]
// with stride[comp], in one call; only when Simd().UseAvx2().
void IdctAddBlocksAvx2(std::int16_t (*blocks)[64], unsigned coded, std::uint8_t* const dst[12],
                       const int stride[12], bool addToPrediction);
// Saturates the 64 coefficients to -2048..2047 and, when their sum is even, inverts the least
// significant bit of coefficient 63.
void MismatchControl(std::int16_t* block);

} // namespace mpeg
