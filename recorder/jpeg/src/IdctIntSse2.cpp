// IdctInt with SSE2: eight rows or columns per operation. The scalar transform wraps in 32 bits
// and is linear, so each output is the same sum of inputs times constants modulo 2^32; folding
// the shared products into per-input constants that fit 16 bits lets pmaddwd form the sums
// with the same bits. The rounding shifts, the 16-bit truncation between the passes and the
// final clamp are the scalar ones.
#include <emmintrin.h>

#include "JpegInternal.h"
#include "Transpose8x16.h"

namespace {

// a * ca + b * cb for the four low and the four high lanes, in 32 bits.
struct Pair {
    __m128i lo, hi;
};

inline __m128i Constants(int16_t ca, int16_t cb) {
    return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(ca)) |
                                               (static_cast<uint32_t>(static_cast<uint16_t>(cb)) << 16)));
}

struct Interleaved {
    __m128i lo, hi;
};

inline Interleaved Interleave(__m128i a, __m128i b) { return {_mm_unpacklo_epi16(a, b), _mm_unpackhi_epi16(a, b)}; }

inline Pair Madd(const Interleaved& ab, int16_t ca, int16_t cb) {
    const __m128i k = Constants(ca, cb);
    return {_mm_madd_epi16(ab.lo, k), _mm_madd_epi16(ab.hi, k)};
}

inline Pair Add(const Pair& a, const Pair& b) { return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)}; }
inline Pair Sub(const Pair& a, const Pair& b) { return {_mm_sub_epi32(a.lo, b.lo), _mm_sub_epi32(a.hi, b.hi)}; }

// The butterfly of IntButterfly on eight lanes at once: y[k] gets the undescaled sum k.
inline void Butterfly(const Vec8& x, Pair y[8]) {
    const Interleaved x04 = Interleave(x.v[0], x.v[4]);
    const Interleaved x26 = Interleave(x.v[2], x.v[6]);
    const Pair p0 = Madd(x04, 8192, 8192);
    const Pair p1 = Madd(x04, 8192, -8192);
    const Pair p2 = Madd(x26, 4433, 4433 - 15137);
    const Pair p3 = Madd(x26, 4433 + 6270, 4433);
    const Pair p10 = Add(p0, p3);
    const Pair p13 = Sub(p0, p3);
    const Pair p11 = Add(p1, p2);
    const Pair p12 = Sub(p1, p2);

    // q0..q3 with z1..z5 folded in (z5 = 9633 (x1 + x3 + x5 + x7)).
    const Interleaved x13 = Interleave(x.v[1], x.v[3]);
    const Interleaved x57 = Interleave(x.v[5], x.v[7]);
    const Pair q0 = Add(Madd(x13, -7373 + 9633, -16069 + 9633), Madd(x57, 9633, 2446 - 7373 - 16069 + 9633));
    const Pair q1 = Add(Madd(x13, -3196 + 9633, -20995 + 9633), Madd(x57, 16819 - 20995 - 3196 + 9633, 9633));
    const Pair q2 = Add(Madd(x13, 9633, 25172 - 20995 - 16069 + 9633), Madd(x57, -20995 + 9633, -16069 + 9633));
    const Pair q3 = Add(Madd(x13, 12299 - 7373 - 3196 + 9633, 9633), Madd(x57, -3196 + 9633, -7373 + 9633));

    y[0] = Add(p10, q3);
    y[1] = Add(p11, q2);
    y[2] = Add(p12, q1);
    y[3] = Add(p13, q0);
    y[4] = Sub(p13, q0);
    y[5] = Sub(p12, q1);
    y[6] = Sub(p11, q2);
    y[7] = Sub(p10, q3);
}

// (v + 1024) >> 11 cut to 16 bits: bits 11..26 of the sum, sign taken from bit 26.
inline __m128i DescaleRows(const Pair& v) {
    const __m128i round = _mm_set1_epi32(1024);
    const __m128i lo = _mm_srai_epi32(_mm_slli_epi32(_mm_add_epi32(v.lo, round), 5), 16);
    const __m128i hi = _mm_srai_epi32(_mm_slli_epi32(_mm_add_epi32(v.hi, round), 5), 16);
    return _mm_packs_epi32(lo, hi);
}

// (v + 131072) >> 18 lies within +-8192, so the saturating pack keeps it; then + 128.
inline __m128i DescaleColumns(const Pair& v) {
    const __m128i round = _mm_set1_epi32(131072);
    const __m128i lo = _mm_srai_epi32(_mm_add_epi32(v.lo, round), 18);
    const __m128i hi = _mm_srai_epi32(_mm_add_epi32(v.hi, round), 18);
    return _mm_add_epi16(_mm_packs_epi32(lo, hi), _mm_set1_epi16(128));
}

} // namespace

void IdctIntSse2(const int16_t* block, unsigned char* out) {
    Vec8 rows;
    for (int u = 0; u < 8; ++u) rows.v[u] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * u));
    Pair sums[8];
    // Rows: lane u of x[k] is coefficient k of row u.
    Butterfly(Transpose(rows), sums);
    Vec8 work;
    for (int v = 0; v < 8; ++v) work.v[v] = DescaleRows(sums[v]);
    // Columns: lane v of x[u] is entry u of column v.
    Butterfly(Transpose(work), sums);
    for (int u = 0; u < 8; u += 2) {
        const __m128i packed = _mm_packus_epi16(DescaleColumns(sums[u]), DescaleColumns(sums[u + 1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * u), packed);
    }
}
