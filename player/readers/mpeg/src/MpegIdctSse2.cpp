// FastIdct in SSE2: the same integer arithmetic as FastIdctScalar, eight rows (then eight
// columns) at a time. Products of 16-bit values with the weights come in pairs from pmaddwd,
// so every intermediate is the scalar one in 32 bits.
#include "MpegIdct.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "MpegIdctSimd.h"

namespace mpeg {
namespace {

using namespace idct_weights;

__m128i Pair(int first, int second) {
    return _mm_set1_epi32(static_cast<int>((static_cast<unsigned>(second) << 16) |
                                           (static_cast<unsigned>(first) & 0xFFFFu)));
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

// The column stage on v (v[k]: row k of the row results) into eight rows of -256..255.
[[gnu::always_inline]] inline void Columns(const __m128i v[8], __m128i rows[8]) {
    __m128i low[8], high[8];
    ColumnHalf<false>(v, low);
    ColumnHalf<true>(v, high);
    const __m128i lowest = _mm_set1_epi16(-256);
    const __m128i highest = _mm_set1_epi16(255);
    for (int k = 0; k < 8; ++k)
        rows[k] = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(low[k], high[k]), lowest), highest);
}

// The whole transform of the coefficient rows v into eight result rows; false when the row
// results leave 16 bits (only extreme coefficients do that), which FastIdctScalar keeps in 32.
bool Transform(__m128i v[8], __m128i rows[8]) {
    idct_simd::Transpose(v); // v[k]: coefficient k of rows 0..7
    __m128i low[8], high[8];
    RowHalf<false>(v, low);
    RowHalf<true>(v, high);
    __m128i outside = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi32(32768);
    for (int k = 0; k < 8; ++k) {
        outside = _mm_or_si128(outside, _mm_add_epi32(low[k], bias));
        outside = _mm_or_si128(outside, _mm_add_epi32(high[k], bias));
        v[k] = _mm_packs_epi32(low[k], high[k]); // result k of rows 0..7
    }
    outside = _mm_srli_epi32(outside, 16);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(outside, _mm_setzero_si128())) != 0xFFFF) return false;
    idct_simd::Transpose(v); // v[r]: the row results of row r, by column
    Columns(v, rows);
    return true;
}

[[gnu::always_inline]] inline void LoadRows(const std::int16_t* block, __m128i v[8]) {
    for (int r = 0; r < 8; ++r)
        v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * r));
}

// Whether every coefficient but the first and the last is zero: a block of only a DC
// coefficient, or one whose mismatch control set the last coefficient (four in ten blocks).
bool OnlyFirstAndLast(const __m128i v[8]) {
    const __m128i first = _mm_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1);
    const __m128i last = _mm_setr_epi16(-1, -1, -1, -1, -1, -1, -1, 0);
    __m128i inner = _mm_or_si128(_mm_and_si128(v[0], first), _mm_and_si128(v[7], last));
    for (int r = 1; r < 7; ++r) inner = _mm_or_si128(inner, v[r]);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(inner, _mm_setzero_si128())) == 0xFFFF;
}

// The transform of a block holding only coefficients 0 and 63, false when the last one is
// not -1, 0 or 1 or dc + 4 leaves the 16-bit sums' range.
bool FirstAndLastTransform(int dc, int last, __m128i rows[8]) {
    if (dc < -4096 || dc > 4095 || last < -1 || last > 1) return false;
    const __m128i base = _mm_set1_epi16(static_cast<std::int16_t>(dc + 4));
    const __m128i lowest = _mm_set1_epi16(-256);
    const __m128i highest = _mm_set1_epi16(255);
    for (int k = 0; k < 8; ++k) {
        const __m128i offset = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(idct_simd::kFirstAndLast.offset[last + 1][k]));
        const __m128i value = _mm_srai_epi16(_mm_add_epi16(base, offset), 3);
        rows[k] = _mm_min_epi16(_mm_max_epi16(value, lowest), highest);
    }
    return true;
}

// Result rows stored + 128 or added to the prediction, saturated to 0..255.
void AddRows(const __m128i rows[8], std::uint8_t* dst, int stride, bool addToPrediction) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i offset = _mm_set1_epi16(128);
    for (int k = 0; k < 8; ++k, dst += stride) {
        // Results are -256..255, so the 16-bit sums cannot wrap.
        const __m128i base =
            addToPrediction
                ? _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), zero)
                : offset;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst),
                         _mm_packus_epi16(_mm_add_epi16(rows[k], base), zero));
    }
}

// The reconstruction around a transform of the dense blocks (the SSE2 or the AVX2 one).
template <bool (*DenseTransform)(__m128i v[8], __m128i rows[8])>
void IdctAddBlockWith(std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction) {
    __m128i v[8], rows[8];
    LoadRows(block, v);
    const bool done = (OnlyFirstAndLast(v) && FirstAndLastTransform(block[0], block[63], rows)) ||
                      DenseTransform(v, rows);
    if (!done) {
        FastIdctScalar(block);
        LoadRows(block, rows);
    }
    AddRows(rows, dst, stride, addToPrediction);
    // A zero the compiler cannot see through keeps these eight stores from becoming a call to
    // memset (rep stos), which costs more than the transform of a sparse block.
    __m128i zero = _mm_setzero_si128();
    asm("" : "+x"(zero));
    for (int k = 0; k < 8; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * k), zero);
}

} // namespace

void FastIdctSse2(std::int16_t* block) {
    __m128i v[8], rows[8];
    LoadRows(block, v);
    if (!Transform(v, rows)) {
        FastIdctScalar(block);
        return;
    }
    for (int k = 0; k < 8; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 8 * k), rows[k]);
}

void IdctAddBlockSse2(std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction) {
    IdctAddBlockWith<Transform>(block, dst, stride, addToPrediction);
}

} // namespace mpeg

#else

namespace mpeg {

void FastIdctSse2(std::int16_t* block) { FastIdctScalar(block); }

void IdctAddBlockSse2(std::int16_t* block, std::uint8_t* dst, int stride, bool addToPrediction) {
    IdctAddBlockScalar(block, dst, stride, addToPrediction);
}

} // namespace mpeg

#endif
