/*
 * Computes the synthesis one value at a time and picks the table of kernels to run. The full and
 * low-only loops hand neighbours to evenSample and oddSample in the same order: the centre, then
 * the pairs at distance one, two and so on. ChooseSynthesisKernels asks the SIMD switch and falls
 * back to these loops.
 */
#include "SynthesisKernels.h"

#include "SynthesisFilter.h"
#include "ZunderSimd.h"

namespace zunder {
namespace {

void pairsScalar(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out) {
    for (int32_t m = 0; m < pairs; ++m) {
        // In the interleaved line lo[k] sits at 2k and hi[k] at 2k + 1, so output 2m has hi[m - 1]
        // and hi[m] beside it. At m = 0 this reads back to hi[-2].
        out[2 * m] =
            evenSample(lo[m], hi[m - 1], hi[m], lo[m - 1], lo[m + 1], hi[m - 2], hi[m + 1]);
        out[2 * m + 1] = oddSample(hi[m], lo[m], lo[m + 1], hi[m - 1], hi[m + 1], lo[m - 1],
                                   lo[m + 2], hi[m - 2], hi[m + 2]);
    }
}

void evenRowScalar(const int16_t* const* s, int32_t width, int16_t* out) {
    for (int32_t x = 0; x < width; ++x)
        out[x] = evenSample(s[0][x], s[-1][x], s[1][x], s[-2][x], s[2][x], s[-3][x], s[3][x]);
}

void oddRowScalar(const int16_t* const* s, int32_t width, int16_t* out) {
    for (int32_t x = 0; x < width; ++x)
        out[x] = oddSample(s[0][x], s[-1][x], s[1][x], s[-2][x], s[2][x], s[-3][x], s[3][x],
                           s[-4][x], s[4][x]);
}

void scaleScalar(const int16_t* src, int32_t count, int16_t gain, int16_t* dst) {
    // The product is formed in 32 bits and then wraps: 20000 times 2 gives -25536.
    for (int32_t i = 0; i < count; ++i) dst[i] = int16_t(int32_t(src[i]) * gain);
}

void lowPairsScalar(const int16_t* lo, int32_t pairs, int16_t* out) {
    for (int32_t m = 0; m < pairs; ++m) {
        out[2 * m] = evenSample(lo[m], 0, 0, lo[m - 1], lo[m + 1], 0, 0);
        out[2 * m + 1] = oddSample(0, lo[m], lo[m + 1], 0, 0, lo[m - 1], lo[m + 2], 0, 0);
    }
}

void lowEvenRowScalar(const int16_t* const* s, int32_t width, int16_t* out) {
    for (int32_t x = 0; x < width; ++x) out[x] = evenSample(s[0][x], 0, 0, s[-2][x], s[2][x], 0, 0);
}

void lowOddRowScalar(const int16_t* const* s, int32_t width, int16_t* out) {
    for (int32_t x = 0; x < width; ++x)
        out[x] = oddSample(0, s[-1][x], s[1][x], 0, 0, s[-3][x], s[3][x], 0, 0);
}

void rowPairScalar(const int16_t* const* s, int32_t width, int16_t* evenOut, int16_t* oddOut) {
    // Shifting s by one centres the even row on s[-1], so its reach of three rows covers s[-4] to
    // s[2].
    evenRowScalar(s - 1, width, evenOut);
    oddRowScalar(s, width, oddOut);
}

void lowRowPairScalar(const int16_t* const* s, int32_t width, int16_t* evenOut, int16_t* oddOut) {
    lowEvenRowScalar(s - 1, width, evenOut);
    lowOddRowScalar(s, width, oddOut);
}

} // namespace

// The order must match the struct's fields: evenRow and oddRow share a type, so the compiler would
// accept them swapped.
SynthesisKernels ScalarSynthesisKernels() {
    return {pairsScalar,      evenRowScalar,   oddRowScalar,  scaleScalar,     lowPairsScalar,
            lowEvenRowScalar, lowOddRowScalar, rowPairScalar, lowRowPairScalar};
}

SynthesisKernels ChooseSynthesisKernels() {
    if (Simd().UseAvx2()) return Avx2SynthesisKernels();
    if (Simd().UseSse2()) return Sse2SynthesisKernels();
    return ScalarSynthesisKernels();
}

} // namespace zunder
