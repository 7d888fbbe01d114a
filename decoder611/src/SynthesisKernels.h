#pragma once
// The inner loops of the synthesis, as tables of kernels: the scalar ones (SynthesisFilter.h's
// arithmetic) define every value; the SSE2 and AVX2 ones give the same values, faster.
#include <cstdint>

namespace zunder {

struct SynthesisKernels {
    // One line's interleaved output: out[2m] (even) and out[2m + 1] (odd) for m in [0, pairs),
    // from the low (even) and high (odd) halves of the extended line, both readable from index -2
    // up to pairs + 1.
    void (*pairs)(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out);
    // One output row of the vertical synthesis: s[k] (k from -3 to 3 for an even row, -4 to 4 for
    // an odd one) are the input rows around it; width columns.
    void (*evenRow)(const int16_t* const* s, int32_t width, int16_t* out);
    void (*oddRow)(const int16_t* const* s, int32_t width, int16_t* out);
    // Multiplies count values by gain into dst, wrapping to 16 bits (the high-band
    // dequantisation); dst does not overlap src.
    void (*scale)(const int16_t* src, int32_t count, int16_t gain, int16_t* dst);
    // The same outputs as pairs, evenRow and oddRow when every high value is zero, reading only
    // the low ones: lo in the pairs, the even input rows (s[0], s[-+2] for an even row, s[-+1],
    // s[-+3] for an odd one) in the rows.
    void (*lowPairs)(const int16_t* lo, int32_t pairs, int16_t* out);
    void (*lowEvenRow)(const int16_t* const* s, int32_t width, int16_t* out);
    void (*lowOddRow)(const int16_t* const* s, int32_t width, int16_t* out);
    // evenRow and oddRow for two neighbouring output rows at once, reading each input row once:
    // the odd row around s[0] into oddOut, the even row before it (around s[-1]) into evenOut;
    // s[k] for k from -4 to 4. lowRowPair is lowEvenRow and lowOddRow the same way (it reads
    // s[-+1] and s[-+3]).
    void (*rowPair)(const int16_t* const* s, int32_t width, int16_t* evenOut, int16_t* oddOut);
    void (*lowRowPair)(const int16_t* const* s, int32_t width, int16_t* evenOut, int16_t* oddOut);
};

SynthesisKernels ScalarSynthesisKernels();
// Eight values a step; the scalar kernels where SSE2 is not built.
SynthesisKernels Sse2SynthesisKernels();
// Sixteen values a step; only for a processor with AVX2.
SynthesisKernels Avx2SynthesisKernels();
// The kernels one frame runs, chosen from the SIMD switch (AVX2, else SSE2, else scalar).
SynthesisKernels ChooseSynthesisKernels();

} // namespace zunder
