#pragma once
// The inner loops of the synthesis: a scalar reference (SynthesisFilter.h's arithmetic) and SSE2
// and AVX2 versions giving the same values. The 16-bit wrapping sums and the final x 4 are what
// the word instructions do, and P(x, t) is exactly pmulhw, since every tap fits 16 bits.
#include <cstdint>

namespace zunder {

// One line's interleaved output: out[2m] (even) and out[2m + 1] (odd) for m in [0, pairs), from
// the low (even) and high (odd) halves of the extended line, both readable from index -2 up to
// pairs + 1.
void SynthesizePairsScalar(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out);
void SynthesizePairsSse2(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out);
void SynthesizePairsAvx2(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out);

// One output row of the vertical synthesis: s[k] (k from -3 to 3 for an even row, -4 to 4 for an
// odd one) are the input rows around it; width columns.
void SynthesizeEvenRowScalar(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeEvenRowSse2(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeOddRowScalar(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeOddRowSse2(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeEvenRowAvx2(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeOddRowAvx2(const int16_t* const* s, int32_t width, int16_t* out);

// The same outputs when every high value is zero, reading only the low ones: lo in the pairs, the
// even input rows (s[0], s[-+2] for an even row, s[-+1], s[-+3] for an odd one) in the rows.
void SynthesizeLowPairsScalar(const int16_t* lo, int32_t pairs, int16_t* out);
void SynthesizeLowPairsSse2(const int16_t* lo, int32_t pairs, int16_t* out);
void SynthesizeLowPairsAvx2(const int16_t* lo, int32_t pairs, int16_t* out);
void SynthesizeLowEvenRowScalar(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeLowEvenRowSse2(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeLowEvenRowAvx2(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeLowOddRowScalar(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeLowOddRowSse2(const int16_t* const* s, int32_t width, int16_t* out);
void SynthesizeLowOddRowAvx2(const int16_t* const* s, int32_t width, int16_t* out);

// Multiplies count values by gain into dst, wrapping to 16 bits (the high-band dequantisation);
// dst does not overlap src.
void ScaleValuesScalar(const int16_t* src, int32_t count, int16_t gain, int16_t* dst);
void ScaleValuesAvx2(const int16_t* src, int32_t count, int16_t gain, int16_t* dst);

// The kernels one frame runs, chosen once from the SIMD switch (AVX2, else SSE2, else scalar).
struct SynthesisKernels {
    void (*pairs)(const int16_t*, const int16_t*, int32_t, int16_t*);
    void (*evenRow)(const int16_t* const*, int32_t, int16_t*);
    void (*oddRow)(const int16_t* const*, int32_t, int16_t*);
    void (*scale)(const int16_t*, int32_t, int16_t, int16_t*);
    void (*lowPairs)(const int16_t*, int32_t, int16_t*);
    void (*lowEvenRow)(const int16_t* const*, int32_t, int16_t*);
    void (*lowOddRow)(const int16_t* const*, int32_t, int16_t*);
};
SynthesisKernels ChooseSynthesisKernels();

} // namespace zunder
