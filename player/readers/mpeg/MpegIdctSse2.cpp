// FastIdct in SSE2: the same integer arithmetic as FastIdctScalar, eight rows (then eight
// columns) at a time. Products of 16-bit values with the weights come in pairs from pmaddwd,
// so every intermediate is the scalar one in 32 bits.
#include "MpegIdct.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace mpeg {
namespace {

using namespace idct_weights;

// Eight vectors of eight 16-bit values: v[k] lane r becomes v[r] lane k.
[[gnu::always_inline]] inline void Transpose(__m128i v[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]);
    const __m128i a1 = _mm_unpackhi_epi16(v[0], v[1]);
    const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]);
    const __m128i a3 = _mm_unpackhi_epi16(v[2], v[3]);
    const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]);
    const __m128i a5 = _mm_unpackhi_epi16(v[4], v[5]);
    const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]);
    const __m128i a7 = _mm_unpackhi_epi16(v[6], v[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
    const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
    const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
    const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
    const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
    v[0] = _mm_unpacklo_epi64(b0, b4);
    v[1] = _mm_unpackhi_epi64(b0, b4);
    v[2] = _mm_unpacklo_epi64(b1, b5);
    v[3] = _mm_unpackhi_epi64(b1, b5);
    v[4] = _mm_unpacklo_epi64(b2, b6);
    v[5] = _mm_unpackhi_epi64(b2, b6);
    v[6] = _mm_unpacklo_epi64(b3, b7);
    v[7] = _mm_unpackhi_epi64(b3, b7);
}

__m128i Pair(int first, int second) {
    return _mm_set1_epi32(static_cast<int>((static_cast<unsigned>(second) << 16) | (static_cast<unsigned>(first) & 0xFFFFu)));
}

// 181 x value in 32 bits as shifts and adds (181 = 128 + 32 + 16 + 4 + 1).
__m128i Times181(__m128i x) {
    const __m128i x4 = _mm_slli_epi32(x, 2);
    const __m128i x16 = _mm_slli_epi32(x, 4);
    const __m128i x32 = _mm_slli_epi32(x, 5);
    const __m128i x128 = _mm_slli_epi32(x, 7);
    return _mm_add_epi32(_mm_add_epi32(_mm_add_epi32(x128, x32), _mm_add_epi32(x16, x4)), x);
}

// Rotate, (181 x value + 128) >> 8, whose product may leave 32 bits: split value into
// 256 x high + low, then 181 x high + ((181 x low + 128) >> 8) is the same floor.
__m128i Rotate(__m128i value) {
    const __m128i high = _mm_srai_epi32(value, 8);
    const __m128i low = _mm_and_si128(value, _mm_set1_epi32(255));
    const __m128i lowPart = _mm_srai_epi32(_mm_add_epi32(Times181(low), _mm_set1_epi32(128)), 8);
    return _mm_add_epi32(Times181(high), lowPart);
}

// The inputs of one stage on four lanes: the even part e0 / e1 with its rounding, and the
// other inputs interleaved in pairs (2, 6), (1, 7), (3, 5) for pmaddwd.
struct StageInput {
    __m128i e0, e1;
    __m128i x26, x17, x35;
};

template <int Round, int Shift>
__m128i Descale(__m128i v) {
    if constexpr (Shift == 0) {
        return v;
    } else {
        return _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(Round)), Shift);
    }
}

// The butterfly of one stage; Round / Shift descale the products (0 / 0 in the row stage,
// 4 / 3 in the column stage). out[k] gets the sums of result k before the final shift.
template <int Round, int Shift>
[[gnu::always_inline]] inline void Butterfly(const StageInput& in, __m128i out[8]) {
    const __m128i p = Descale<Round, Shift>(_mm_madd_epi16(in.x26, Pair(W2, W6)));
    const __m128i q = Descale<Round, Shift>(_mm_madd_epi16(in.x26, Pair(W6, -W2)));
    const __m128i a = Descale<Round, Shift>(_mm_madd_epi16(in.x17, Pair(W1, W7)));
    const __m128i b = Descale<Round, Shift>(_mm_madd_epi16(in.x17, Pair(W7, -W1)));
    const __m128i c = Descale<Round, Shift>(_mm_madd_epi16(in.x35, Pair(W3, W5)));
    const __m128i d = Descale<Round, Shift>(_mm_madd_epi16(in.x35, Pair(-W5, W3)));
    const __m128i ac = _mm_sub_epi32(a, c);
    const __m128i bd = _mm_sub_epi32(b, d);
    const __m128i s1 = Rotate(_mm_add_epi32(ac, bd));
    const __m128i s2 = Rotate(_mm_sub_epi32(ac, bd));
    const __m128i e0p = _mm_add_epi32(in.e0, p);
    const __m128i e0m = _mm_sub_epi32(in.e0, p);
    const __m128i e1p = _mm_add_epi32(in.e1, q);
    const __m128i e1m = _mm_sub_epi32(in.e1, q);
    const __m128i apc = _mm_add_epi32(a, c);
    const __m128i bpd = _mm_add_epi32(b, d);
    out[0] = _mm_add_epi32(e0p, apc);
    out[1] = _mm_add_epi32(e1p, s1);
    out[2] = _mm_add_epi32(e1m, s2);
    out[3] = _mm_add_epi32(e0m, bpd);
    out[4] = _mm_sub_epi32(e0m, bpd);
    out[5] = _mm_sub_epi32(e1m, s2);
    out[6] = _mm_sub_epi32(e1p, s1);
    out[7] = _mm_sub_epi32(e0p, apc);
}

// One half (lanes 0-3 or 4-7 of the 16-bit inputs) of a stage.
template <bool High>
__m128i Interleave(__m128i x, __m128i y) {
    if constexpr (High)
        return _mm_unpackhi_epi16(x, y);
    else
        return _mm_unpacklo_epi16(x, y);
}

// The row stage on four rows: v[k] holds coefficient k of each row; out[k] gets result k.
template <bool High>
[[gnu::always_inline]] inline void RowHalf(const __m128i v[8], __m128i out[8]) {
    const __m128i x04 = Interleave<High>(v[0], v[4]);
    StageInput in;
    in.e0 = _mm_add_epi32(_mm_madd_epi16(x04, Pair(2048, 2048)), _mm_set1_epi32(128));
    in.e1 = _mm_add_epi32(_mm_madd_epi16(x04, Pair(2048, -2048)), _mm_set1_epi32(128));
    in.x26 = Interleave<High>(v[2], v[6]);
    in.x17 = Interleave<High>(v[1], v[7]);
    in.x35 = Interleave<High>(v[3], v[5]);
    Butterfly<0, 0>(in, out);
    for (int k = 0; k < 8; ++k) out[k] = _mm_srai_epi32(out[k], 8);
}

// The column stage on four columns: v[k] holds row k of the row results.
template <bool High>
[[gnu::always_inline]] inline void ColumnHalf(const __m128i v[8], __m128i out[8]) {
    const __m128i x04 = Interleave<High>(v[0], v[4]);
    StageInput in;
    in.e0 = _mm_add_epi32(_mm_madd_epi16(x04, Pair(256, 256)), _mm_set1_epi32(8192));
    in.e1 = _mm_add_epi32(_mm_madd_epi16(x04, Pair(256, -256)), _mm_set1_epi32(8192));
    in.x26 = Interleave<High>(v[2], v[6]);
    in.x17 = Interleave<High>(v[1], v[7]);
    in.x35 = Interleave<High>(v[3], v[5]);
    Butterfly<4, 3>(in, out);
    for (int k = 0; k < 8; ++k) out[k] = _mm_srai_epi32(out[k], 14);
}

}  // namespace

void FastIdctSse2(std::int16_t* block) {
    __m128i v[8];
    for (int r = 0; r < 8; ++r) v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * r));
    Transpose(v);  // v[k]: coefficient k of rows 0..7

    __m128i low[8], high[8];
    RowHalf<false>(v, low);
    RowHalf<true>(v, high);
    // The column stage takes 16-bit row results; a block whose results leave 16 bits (only
    // extreme coefficients do that) goes to the scalar transform, which keeps them in 32 bits.
    __m128i outside = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi32(32768);
    for (int k = 0; k < 8; ++k) {
        outside = _mm_or_si128(outside, _mm_add_epi32(low[k], bias));
        outside = _mm_or_si128(outside, _mm_add_epi32(high[k], bias));
        v[k] = _mm_packs_epi32(low[k], high[k]);  // result k of rows 0..7
    }
    outside = _mm_srli_epi32(outside, 16);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(outside, _mm_setzero_si128())) != 0xFFFF) {
        FastIdctScalar(block);
        return;
    }
    Transpose(v);  // v[r]: the row results of row r, by column

    ColumnHalf<false>(v, low);
    ColumnHalf<true>(v, high);
    const __m128i lowest = _mm_set1_epi16(-256);
    const __m128i highest = _mm_set1_epi16(255);
    for (int k = 0; k < 8; ++k) {
        const __m128i packed = _mm_packs_epi32(low[k], high[k]);
        const __m128i clipped = _mm_min_epi16(_mm_max_epi16(packed, lowest), highest);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * k), clipped);
    }
}

}  // namespace mpeg

#else

namespace mpeg {

void FastIdctSse2(std::int16_t* block) { FastIdctScalar(block); }

}  // namespace mpeg

#endif
