// The decoder's integer inverse DCT (weights 2048 x sqrt(2) x cos(k pi / 16)).
#include "MpegIdct.h"

#include <algorithm>

#include "MpegPixels.h"
#include "mpeg/MpegSimd.h"

namespace mpeg {
namespace {

using namespace idct_weights;

// 181 / 256 = 1 / sqrt(2). Formed in 64 bits: with extreme coefficients of a damaged stream the
// product leaves the 32-bit range; conformant blocks give the same result either way.
inline int Rotate(int value) { return static_cast<int>((181LL * value + 128) >> 8); }

// The column stage's clip table spans -512..511 into -256..255; clamping the index keeps
// damaged blocks inside it with the same results on conformant ones.
inline int ColumnClip(int value) { return std::clamp(value, -256, 255); }

void Row(int* r) {
    if ((r[1] | r[2] | r[3] | r[4] | r[5] | r[6] | r[7]) == 0) {
        const int v = r[0] * 8;
        for (int k = 0; k < 8; ++k) r[k] = v;
        return;
    }
    const int e0 = r[0] * 2048 + 128 + r[4] * 2048;
    const int e1 = r[0] * 2048 + 128 - r[4] * 2048;
    const int p = W6 * r[6] + W2 * r[2];
    const int q = W6 * r[2] - W2 * r[6];
    const int a = W1 * r[1] + W7 * r[7];
    const int b = W7 * r[1] - W1 * r[7];
    const int c = W5 * r[5] + W3 * r[3];
    const int d = W3 * r[5] - W5 * r[3];
    const int s1 = Rotate(a - c + b - d);
    const int s2 = Rotate(a - c - b + d);
    r[0] = (e0 + p + a + c) >> 8;
    r[1] = (e1 + q + s1) >> 8;
    r[2] = (e1 - q + s2) >> 8;
    r[3] = (e0 - p + b + d) >> 8;
    r[4] = (e0 - p - b - d) >> 8;
    r[5] = (e1 - q - s2) >> 8;
    r[6] = (e1 + q - s1) >> 8;
    r[7] = (e0 + p - a - c) >> 8;
}

void Column(int* c, std::int16_t* out) {
    if ((c[8] | c[16] | c[24] | c[32] | c[40] | c[48] | c[56]) == 0) {
        const auto v = static_cast<std::int16_t>(ColumnClip((c[0] + 32) >> 6));
        for (int k = 0; k < 8; ++k) out[8 * k] = v;
        return;
    }
    const int e0 = c[0] * 256 + 8192 + c[32] * 256;
    const int e1 = c[0] * 256 + 8192 - c[32] * 256;
    const int p = (W6 * c[48] + W2 * c[16] + 4) >> 3;
    const int q = (W6 * c[16] - W2 * c[48] + 4) >> 3;
    const int a = (W1 * c[8] + W7 * c[56] + 4) >> 3;
    const int b = (W7 * c[8] - W1 * c[56] + 4) >> 3;
    const int cc = (W5 * c[40] + W3 * c[24] + 4) >> 3;
    const int d = (W3 * c[40] - W5 * c[24] + 4) >> 3;
    const int s1 = Rotate(a - cc + b - d);
    const int s2 = Rotate(a - cc - b + d);
    out[0] = static_cast<std::int16_t>(ColumnClip((e0 + p + a + cc) >> 14));
    out[8] = static_cast<std::int16_t>(ColumnClip((e1 + q + s1) >> 14));
    out[16] = static_cast<std::int16_t>(ColumnClip((e1 - q + s2) >> 14));
    out[24] = static_cast<std::int16_t>(ColumnClip((e0 - p + b + d) >> 14));
    out[32] = static_cast<std::int16_t>(ColumnClip((e0 - p - b - d) >> 14));
    out[40] = static_cast<std::int16_t>(ColumnClip((e1 - q - s2) >> 14));
    out[48] = static_cast<std::int16_t>(ColumnClip((e1 + q - s1) >> 14));
    out[56] = static_cast<std::int16_t>(ColumnClip((e0 + p - a - cc) >> 14));
}

} // namespace

void FastIdctScalar(std::int16_t* block) {
    // The row results stay in 32 bits, so the column stage sees them unwrapped.
    int work[64];
    for (int i = 0; i < 64; ++i) work[i] = block[i];
    for (int row = 0; row < 8; ++row) Row(work + 8 * row);
    for (int col = 0; col < 8; ++col) Column(work + col, block + col);
}

IdctAddBlockRoutine ChooseIdctAddBlock() {
    if (Simd().UseAvx2()) return IdctAddBlockAvx2;
    return Simd().UseSse2() ? IdctAddBlockSse2 : IdctAddBlockScalar;
}

void IdctAddBlockScalar(std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction) {
    FastIdctScalar(block);
    AddBlockPixelsScalar(block, dst, stride, addToPrediction);
    std::fill(block, block + 64, std::int16_t{0});
}

void MismatchControl(std::int16_t* block) {
    int sum = 0;
    for (int i = 0; i < 64; ++i) {
        const int v = std::clamp<int>(block[i], -2048, 2047);
        block[i] = static_cast<std::int16_t>(v);
        sum += v;
    }
    if ((sum & 1) == 0) block[63] = static_cast<std::int16_t>(block[63] ^ 1);
}

} // namespace mpeg
