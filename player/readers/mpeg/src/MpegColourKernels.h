#pragma once
// The SIMD colour rows written once over a kind of vector (Ops): SSSE3 converts 16 pixels a step,
// AVX2 32, its unpacks working within each 128-bit lane (Ops::StoreBgr puts the lanes in order).
// Every sum is ConvertPixel's in 16-bit words, so the bytes are the scalar rows' bytes; the
// pixels left over go to Ops::RowRest and Ops::FullRowRest. A file that instantiates it includes
// it inside its SIMD_TARGET region and gives its Ops internal linkage.
#include <cstdint>

namespace mpeg {

template <typename Ops>
struct MpegColourKernels {
    using V = typename Ops::V;

    // The chroma part of the scalar sums, the luma offset folded in: b = Y + bu, g = Y + gc,
    // r = Y + rv. Every term fits 16 bits; the shifts are arithmetic.
    struct Terms {
        V bu, gc, rv;
    };
    // Each chroma word used by two neighbouring pixels.
    struct Doubled {
        Terms lo, hi;
    };

    [[gnu::always_inline]] static Terms ChromaTerms(V cb, V cr) {
        const V u = Ops::Sub16(cb, Ops::Set16(128));
        const V v = Ops::Sub16(cr, Ops::Set16(128));
        const V sixteen = Ops::Set16(16);
        const V u2 = Ops::template ShiftRight16<2>(u);
        const V v2 = Ops::template ShiftRight16<2>(v);
        const V bu =
            Ops::Sub16(Ops::Add16(Ops::Add16(u, Ops::template ShiftRight16<1>(u)), u2), sixteen);
        V gc = Ops::Add16(
            u2, Ops::Add16(Ops::template ShiftRight16<4>(u), Ops::template ShiftRight16<5>(u)));
        gc = Ops::Add16(gc, Ops::Add16(Ops::template ShiftRight16<1>(v), v2));
        gc = Ops::Sub16(Ops::Sub16(Ops::template ShiftRight16<5>(v), sixteen), gc);
        const V rv =
            Ops::Sub16(Ops::Add16(Ops::Add16(v, v2), Ops::template ShiftRight16<3>(v)), sixteen);
        return {bu, gc, rv};
    }

    [[gnu::always_inline]] static Doubled Double(const Terms& t) {
        return {
            {Ops::UnpackLo16(t.bu, t.bu), Ops::UnpackLo16(t.gc, t.gc), Ops::UnpackLo16(t.rv, t.rv)},
            {Ops::UnpackHi16(t.bu, t.bu), Ops::UnpackHi16(t.gc, t.gc),
             Ops::UnpackHi16(t.rv, t.rv)}};
    }

    // A vector of luma bytes plus the chroma terms of its low and high words, clamped to bytes by
    // the packs and stored as B, G, R.
    [[gnu::always_inline]] static void StorePixels(V luma, const Terms& tLo, const Terms& tHi,
                                                   std::uint8_t* bgr) {
        const V zero = Ops::Zero();
        const V lo = Ops::UnpackLo8(luma, zero);
        const V hi = Ops::UnpackHi8(luma, zero);
        Ops::StoreBgr(Ops::PackUs16(Ops::Add16(lo, tLo.bu), Ops::Add16(hi, tHi.bu)),
                      Ops::PackUs16(Ops::Add16(lo, tLo.gc), Ops::Add16(hi, tHi.gc)),
                      Ops::PackUs16(Ops::Add16(lo, tLo.rv), Ops::Add16(hi, tHi.rv)), bgr);
    }

    // Half-width chroma: whole steps only at phase 0, where pixel pairs share a chroma sample.
    [[gnu::always_inline]] static void Row(const std::uint8_t* y, const std::uint8_t* cb,
                                           const std::uint8_t* cr, int phase, int width,
                                           std::uint8_t* bgr) {
        int j = 0;
        if (phase == 0) {
            for (; j + Ops::Pixels <= width; j += Ops::Pixels) {
                const Doubled t =
                    Double(ChromaTerms(Ops::LoadWords(cb + j / 2), Ops::LoadWords(cr + j / 2)));
                StorePixels(Ops::Load(y + j), t.lo, t.hi, bgr + 3 * j);
            }
        }
        Ops::RowRest(y + j, cb + j / 2, cr + j / 2, phase, width - j, bgr + 3 * j);
    }

    [[gnu::always_inline]] static void FullRow(const std::uint8_t* y, const std::uint8_t* cb,
                                               const std::uint8_t* cr, int width,
                                               std::uint8_t* bgr) {
        const V zero = Ops::Zero();
        int j = 0;
        for (; j + Ops::Pixels <= width; j += Ops::Pixels) {
            const V u = Ops::Load(cb + j);
            const V v = Ops::Load(cr + j);
            const Terms lo = ChromaTerms(Ops::UnpackLo8(u, zero), Ops::UnpackLo8(v, zero));
            const Terms hi = ChromaTerms(Ops::UnpackHi8(u, zero), Ops::UnpackHi8(v, zero));
            StorePixels(Ops::Load(y + j), lo, hi, bgr + 3 * j);
        }
        Ops::FullRowRest(y + j, cb + j, cr + j, width - j, bgr + 3 * j);
    }
};

} // namespace mpeg
