#pragma once
// The synthesis kernels written once over a kind of vector (Ops): Ops::V holds Ops::Lanes 16-bit
// values as an unsigned GCC vector type, so sums, differences, products and shifts are plain
// operators that wrap to 16 bits, as the scalar arithmetic does; Ops gives only the signed
// high-half multiply, which is exactly P(x, t) since every tap fits 16 bits, and the interleaving
// store. The values are therefore the scalar kernels' bit for bit. A line shorter than one vector
// goes to the Narrower kernels; a longer one ends with a vector that overlaps the one before
// instead of a tail (the outputs never overlap the inputs, so the overlapped values are written
// twice, equal). A file that instantiates it for wider vectors includes it after its target
// options.
#include "SynthesisFilter.h"
#include "SynthesisKernels.h"

#include <cstdint>
#include <cstring>

namespace zunder {

template <typename Ops, SynthesisKernels (*Narrower)()>
struct SynthesisVectorKernels {
    using V = typename Ops::V;
    static constexpr int32_t Lanes = Ops::Lanes;

    static V Load(const int16_t* p) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void Store(int16_t* p, V v) { std::memcpy(p, &v, sizeof v); }
    static V Splat(int16_t c) { return V{} + uint16_t(c); }
    static V Tap(int32_t t) { return Splat(int16_t(t)); }
    // P(a + b, t) with the sum wrapped to 16 bits.
    static V Pair(V a, V b, int32_t t) { return Ops::MulHi16(a + b, Tap(t)); }

    static V Even(V s0, V m1, V p1, V m2, V p2, V m3, V p3) {
        const V sum = Ops::MulHi16(s0, Tap(TapB0)) - Pair(m1, p1, TapA1) + Pair(m2, p2, TapB2) -
                      Pair(m3, p3, TapA3);
        return sum << 2;
    }

    static V Odd(V s0, V m1, V p1, V m2, V p2, V m3, V p3, V m4, V p4) {
        const V sum = Ops::MulHi16(s0, Tap(TapA0)) + Pair(m1, p1, TapB1) + Pair(m2, p2, TapA2) +
                      Pair(m3, p3, TapB3) + Pair(m4, p4, TapA4);
        return sum << 2;
    }

    // Even and Odd with every high input zero: P(0, t) = 0 and P(a + 0, t) = P(a, t).
    static V EvenLow(V s0, V m2, V p2) {
        return (Ops::MulHi16(s0, Tap(TapB0)) + Pair(m2, p2, TapB2)) << 2;
    }
    static V OddLow(V m1, V p1, V m3, V p3) {
        return (Pair(m1, p1, TapB1) + Pair(m3, p3, TapB3)) << 2;
    }

    // Row s[k] from column x on.
    static V At(const int16_t* const* s, int k, int32_t x) { return Load(s[k] + x); }

    // Runs step(at) over n values, a vector at a time; false (nothing done) when n < Lanes.
    template <typename Step>
    static bool Sweep(int32_t n, Step step) {
        if (n < Lanes) return false;
        for (int32_t i = 0; i < n; i += Lanes) step(i + Lanes <= n ? i : n - Lanes);
        return true;
    }

    static void Pairs(const int16_t* lo, const int16_t* hi, int32_t pairs, int16_t* out) {
        const bool done = Sweep(pairs, [&](int32_t at) {
            const int16_t* l = lo + at;
            const int16_t* h = hi + at;
            const V l0 = Load(l), lm1 = Load(l - 1), lp1 = Load(l + 1), lp2 = Load(l + 2);
            const V h0 = Load(h), hm1 = Load(h - 1), hp1 = Load(h + 1), hm2 = Load(h - 2),
                    hp2 = Load(h + 2);
            Ops::StoreInterleaved(Even(l0, hm1, h0, lm1, lp1, hm2, hp1),
                                  Odd(h0, l0, lp1, hm1, hp1, lm1, lp2, hm2, hp2), out + 2 * at);
        });
        if (!done) Narrower().pairs(lo, hi, pairs, out);
    }

    static void LowPairs(const int16_t* lo, int32_t pairs, int16_t* out) {
        const bool done = Sweep(pairs, [&](int32_t at) {
            const int16_t* l = lo + at;
            const V l0 = Load(l), lm1 = Load(l - 1), lp1 = Load(l + 1), lp2 = Load(l + 2);
            Ops::StoreInterleaved(EvenLow(l0, lm1, lp1), OddLow(l0, lp1, lm1, lp2), out + 2 * at);
        });
        if (!done) Narrower().lowPairs(lo, pairs, out);
    }

    static void EvenRow(const int16_t* const* s, int32_t width, int16_t* out) {
        const bool done = Sweep(width, [&](int32_t x) {
            Store(out + x, Even(At(s, 0, x), At(s, -1, x), At(s, 1, x), At(s, -2, x), At(s, 2, x),
                                At(s, -3, x), At(s, 3, x)));
        });
        if (!done) Narrower().evenRow(s, width, out);
    }

    static void OddRow(const int16_t* const* s, int32_t width, int16_t* out) {
        const bool done = Sweep(width, [&](int32_t x) {
            Store(out + x, Odd(At(s, 0, x), At(s, -1, x), At(s, 1, x), At(s, -2, x), At(s, 2, x),
                               At(s, -3, x), At(s, 3, x), At(s, -4, x), At(s, 4, x)));
        });
        if (!done) Narrower().oddRow(s, width, out);
    }

    static void LowEvenRow(const int16_t* const* s, int32_t width, int16_t* out) {
        const bool done = Sweep(width, [&](int32_t x) {
            Store(out + x, EvenLow(At(s, 0, x), At(s, -2, x), At(s, 2, x)));
        });
        if (!done) Narrower().lowEvenRow(s, width, out);
    }

    static void LowOddRow(const int16_t* const* s, int32_t width, int16_t* out) {
        const bool done = Sweep(width, [&](int32_t x) {
            Store(out + x, OddLow(At(s, -1, x), At(s, 1, x), At(s, -3, x), At(s, 3, x)));
        });
        if (!done) Narrower().lowOddRow(s, width, out);
    }

    static void RowPair(const int16_t* const* s, int32_t width, int16_t* evenOut, int16_t* oddOut) {
        const bool done = Sweep(width, [&](int32_t x) {
            const V m4 = At(s, -4, x), m3 = At(s, -3, x), m2 = At(s, -2, x), m1 = At(s, -1, x),
                    s0 = At(s, 0, x);
            const V p1 = At(s, 1, x), p2 = At(s, 2, x), p3 = At(s, 3, x), p4 = At(s, 4, x);
            Store(evenOut + x, Even(m1, m2, s0, m3, p1, m4, p2));
            Store(oddOut + x, Odd(s0, m1, p1, m2, p2, m3, p3, m4, p4));
        });
        if (!done) Narrower().rowPair(s, width, evenOut, oddOut);
    }

    static void LowRowPair(const int16_t* const* s, int32_t width, int16_t* evenOut,
                           int16_t* oddOut) {
        const bool done = Sweep(width, [&](int32_t x) {
            const V m3 = At(s, -3, x), m1 = At(s, -1, x), p1 = At(s, 1, x), p3 = At(s, 3, x);
            Store(evenOut + x, EvenLow(m1, m3, p1));
            Store(oddOut + x, OddLow(m1, p1, m3, p3));
        });
        if (!done) Narrower().lowRowPair(s, width, evenOut, oddOut);
    }

    static void Scale(const int16_t* src, int32_t count, int16_t gain, int16_t* dst) {
        const V g = Splat(gain);
        const bool done = Sweep(count, [&](int32_t at) { Store(dst + at, Load(src + at) * g); });
        if (!done) Narrower().scale(src, count, gain, dst);
    }

    static SynthesisKernels Table() {
        return {Pairs,      EvenRow,   OddRow,  Scale,     LowPairs,
                LowEvenRow, LowOddRow, RowPair, LowRowPair};
    }
};

} // namespace zunder
