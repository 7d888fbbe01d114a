#pragma once
// The 8 x 8 transpose and the butterflies of both inverse transforms, written once over a kind
// of vector (Ops): with SSE2 a vector holds one row of one block, with AVX2 the same row of two
// blocks, one per 128-bit half (every operation used works within each half). Every step is
// the scalar code's wrapping 16-bit or 32-bit arithmetic, so the samples match it bit for bit.
// A file that instantiates it for wider vectors includes it after its target options.
#include <cstdint>

template <typename Ops>
struct IdctKernels {
    using V = typename Ops::V;
    struct Rows {
        V v[8];
    };
    // Four 32-bit sums from the low and four from the high 16-bit lanes (of each half).
    struct Wide {
        V lo, hi;
    };

    static Rows Transpose(const Rows& m) {
        V a[8];
        V b[8];
        for (int i = 0; i < 4; ++i) {
            a[2 * i] = Ops::UnpackLo16(m.v[2 * i], m.v[2 * i + 1]);
            a[2 * i + 1] = Ops::UnpackHi16(m.v[2 * i], m.v[2 * i + 1]);
        }
        for (int i = 0; i < 2; ++i) {
            b[4 * i] = Ops::UnpackLo32(a[4 * i], a[4 * i + 2]);
            b[4 * i + 1] = Ops::UnpackHi32(a[4 * i], a[4 * i + 2]);
            b[4 * i + 2] = Ops::UnpackLo32(a[4 * i + 1], a[4 * i + 3]);
            b[4 * i + 3] = Ops::UnpackHi32(a[4 * i + 1], a[4 * i + 3]);
        }
        Rows t;
        for (int i = 0; i < 4; ++i) {
            t.v[2 * i] = Ops::UnpackLo64(b[i], b[i + 4]);
            t.v[2 * i + 1] = Ops::UnpackHi64(b[i], b[i + 4]);
        }
        return t;
    }

    // IdctMmx: a << 2 times c, upper half of the 32-bit product.
    static V Mul(V a, int16_t c) { return Ops::MulHi16(Ops::ShiftLeft16(a, 2), Ops::Set16(c)); }

    static Rows MmxButterfly(const Rows& x) {
        const V t10 = Ops::Add16(x.v[0], x.v[4]);
        const V t11 = Ops::Sub16(x.v[0], x.v[4]);
        const V t13 = Ops::Add16(x.v[2], x.v[6]);
        const V t12 = Ops::Sub16(Mul(Ops::Sub16(x.v[2], x.v[6]), 23170), t13);
        const V e0 = Ops::Add16(t10, t13);
        const V e3 = Ops::Sub16(t10, t13);
        const V e1 = Ops::Add16(t11, t12);
        const V e2 = Ops::Sub16(t11, t12);
        const V z13 = Ops::Add16(x.v[5], x.v[3]);
        const V z10 = Ops::Sub16(x.v[5], x.v[3]);
        const V z11 = Ops::Add16(x.v[1], x.v[7]);
        const V z12 = Ops::Sub16(x.v[1], x.v[7]);
        const V o7 = Ops::Add16(z11, z13);
        const V w = Mul(Ops::Sub16(z11, z13), 23170);
        const V a = Ops::Add16(Mul(z10, -12540), Mul(z12, 30273));
        const V b = Ops::Add16(Mul(z10, -30353), Mul(z12, -12540));
        const V o6 = Ops::Sub16(a, o7);
        const V o5 = Ops::Sub16(w, o6);
        const V o4 = Ops::Add16(b, o5);
        Rows y;
        y.v[0] = Ops::Add16(e0, o7);
        y.v[7] = Ops::Sub16(e0, o7);
        y.v[1] = Ops::Add16(e1, o6);
        y.v[6] = Ops::Sub16(e1, o6);
        y.v[2] = Ops::Add16(e2, o5);
        y.v[5] = Ops::Sub16(e2, o5);
        y.v[4] = Ops::Add16(e3, o4);
        y.v[3] = Ops::Sub16(e3, o4);
        return y;
    }

    // IdctMmx's two passes; the result rows hold (y >> 5) + 128 before the clamp.
    static Rows Mmx(const Rows& dequantised) {
        Rows y = Transpose(MmxButterfly(Transpose(MmxButterfly(dequantised))));
        for (V& row : y.v) row = Ops::Add16(Ops::ShiftRight16(row, 5), Ops::Set16(128));
        return y;
    }

    // IdctInt: the scalar code wraps in 32 bits and is linear, so each sum is the same sum of
    // inputs times constants modulo 2^32. Folding the shared products into one constant per
    // input (each fits 16 bits) lets multiply-add form it with the same bits.
    static Wide Madd(V a, V b, int16_t ca, int16_t cb) {
        const V k = Ops::Set32(
            static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(ca)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(cb)) << 16)));
        return {Ops::MulAdd16(Ops::UnpackLo16(a, b), k), Ops::MulAdd16(Ops::UnpackHi16(a, b), k)};
    }
    static Wide Plus(const Wide& a, const Wide& b) {
        return {Ops::Add32(a.lo, b.lo), Ops::Add32(a.hi, b.hi)};
    }
    static Wide Minus(const Wide& a, const Wide& b) {
        return {Ops::Sub32(a.lo, b.lo), Ops::Sub32(a.hi, b.hi)};
    }

    static void IntButterfly(const Rows& x, Wide y[8]) {
        const Wide p0 = Madd(x.v[0], x.v[4], 8192, 8192);
        const Wide p1 = Madd(x.v[0], x.v[4], 8192, -8192);
        const Wide p2 = Madd(x.v[2], x.v[6], 4433, 4433 - 15137);
        const Wide p3 = Madd(x.v[2], x.v[6], 4433 + 6270, 4433);
        const Wide p10 = Plus(p0, p3);
        const Wide p13 = Minus(p0, p3);
        const Wide p11 = Plus(p1, p2);
        const Wide p12 = Minus(p1, p2);
        // q0..q3 with z1..z5 folded in (z5 = 9633 (x1 + x3 + x5 + x7)).
        const Wide q0 = Plus(Madd(x.v[1], x.v[3], -7373 + 9633, -16069 + 9633),
                             Madd(x.v[5], x.v[7], 9633, 2446 - 7373 - 16069 + 9633));
        const Wide q1 = Plus(Madd(x.v[1], x.v[3], -3196 + 9633, -20995 + 9633),
                             Madd(x.v[5], x.v[7], 16819 - 20995 - 3196 + 9633, 9633));
        const Wide q2 = Plus(Madd(x.v[1], x.v[3], 9633, 25172 - 20995 - 16069 + 9633),
                             Madd(x.v[5], x.v[7], -20995 + 9633, -16069 + 9633));
        const Wide q3 = Plus(Madd(x.v[1], x.v[3], 12299 - 7373 - 3196 + 9633, 9633),
                             Madd(x.v[5], x.v[7], -3196 + 9633, -7373 + 9633));
        y[0] = Plus(p10, q3);
        y[1] = Plus(p11, q2);
        y[2] = Plus(p12, q1);
        y[3] = Plus(p13, q0);
        y[4] = Minus(p13, q0);
        y[5] = Minus(p12, q1);
        y[6] = Minus(p11, q2);
        y[7] = Minus(p10, q3);
    }

    // IdctInt's two passes; the result rows hold the samples before the clamp to 0..255.
    static Rows Int(const Rows& coefficients) {
        Wide sums[8];
        // Rows: lane u of x[k] is coefficient k of row u.
        IntButterfly(Transpose(coefficients), sums);
        Rows work;
        // (v + 1024) >> 11 cut to 16 bits: bits 11..26 of the sum, the sign taken from bit 26.
        const V rowRound = Ops::Set32(1024);
        for (int v = 0; v < 8; ++v) {
            const V lo =
                Ops::ShiftRight32(Ops::ShiftLeft32(Ops::Add32(sums[v].lo, rowRound), 5), 16);
            const V hi =
                Ops::ShiftRight32(Ops::ShiftLeft32(Ops::Add32(sums[v].hi, rowRound), 5), 16);
            work.v[v] = Ops::Pack32(lo, hi);
        }
        // Columns: lane v of x[u] is entry u of column v.
        IntButterfly(Transpose(work), sums);
        // (v + 131072) >> 18 lies within +-8192, so the saturating pack keeps it; then + 128.
        const V columnRound = Ops::Set32(131072);
        Rows out;
        for (int u = 0; u < 8; ++u) {
            const V lo = Ops::ShiftRight32(Ops::Add32(sums[u].lo, columnRound), 18);
            const V hi = Ops::ShiftRight32(Ops::Add32(sums[u].hi, columnRound), 18);
            out.v[u] = Ops::Add16(Ops::Pack32(lo, hi), Ops::Set16(128));
        }
        return out;
    }
};
