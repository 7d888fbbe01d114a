#pragma once
// The colour steps written once over a kind of vector (Ops). With SSE2 a vector holds the
// samples of one MCU, with AVX2 those of two neighbouring MCUs, one per 128-bit half (every
// operation used works within each half). They compute the integers of the tables of
// InitColorTables: a factor above 1 is split into whole and fractional parts,
// floor((65536 k x + t) / 65536) = k x + floor(t / 65536), so every sum and every clamp matches
// the scalar converters. A file that instantiates it for wider vectors includes it after its
// target options and gives its Ops internal linkage.
#include <cstddef>
#include <cstdint>

#include "JpegInternal.h"

template <typename Ops>
struct ColourKernels {
    using V = typename Ops::V;

    struct Offsets {
        V r, g, b; // eight 16-bit chroma offsets per MCU each
    };
    struct Colours {
        V r, g, b; // eight clamped bytes per MCU each, in the low half of its lane
    };

    [[gnu::always_inline]] static V Factors(int16_t low, int16_t high) {
        return Ops::Set32(
            static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16)));
    }

    [[gnu::always_inline]] static V Fraction(V a, V b, V factors, V add) {
        const V lo =
            Ops::ShiftRight32(Ops::Add32(Ops::MulAdd16(Ops::UnpackLo16(a, b), factors), add), 16);
        const V hi =
            Ops::ShiftRight32(Ops::Add32(Ops::MulAdd16(Ops::UnpackHi16(a, b), factors), add), 16);
        return Ops::Pack32(lo, hi);
    }

    // Offsets for eight chroma pairs per MCU (cb and cr: 8 bytes each).
    [[gnu::always_inline]] static Offsets ChromaOffsets(V cb, V cr) {
        const V zero = Ops::Zero();
        const V bias = Ops::Set16(128);
        const V xb = Ops::Sub16(Ops::UnpackLo8(cb, zero), bias);
        const V xr = Ops::Sub16(Ops::UnpackLo8(cr, zero), bias);
        const V two = Ops::Set16(2);
        // R: (91882 x + 32768) >> 16 = x + ((26346 x + 2 x 16384) >> 16)
        // B: (116130 x + 32768) >> 16 = 2 x + ((-14942 x + 2 x 16384) >> 16)
        // G: (-22554 xb + 32768 - 46802 xr) >> 16 = -xr + ((18734 xr - 22554 xb + 32768) >> 16)
        Offsets o;
        o.r = Ops::Add16(xr, Fraction(xr, two, Factors(26346, 16384), zero));
        o.b = Ops::Add16(Ops::Add16(xb, xb), Fraction(xb, two, Factors(-14942, 16384), zero));
        o.g = Ops::Sub16(Fraction(xr, xb, Factors(18734, -22554), Ops::Set32(32768)), xr);
        return o;
    }

    // Eight pixels per MCU from eight luma samples and their offsets.
    [[gnu::always_inline]] static Colours Pixels(V luma, V r, V g, V b) {
        const V zero = Ops::Zero();
        const V y = Ops::UnpackLo8(luma, zero);
        return {Ops::PackUs16(Ops::Add16(y, r), zero), Ops::PackUs16(Ops::Add16(y, g), zero),
                Ops::PackUs16(Ops::Add16(y, b), zero)};
    }

    // R, G, B, 0: 32 bytes per MCU.
    [[gnu::always_inline]] static void StoreRgbx(const Colours& c, unsigned char* out,
                                                 ptrdiff_t step) {
        const V rg = Ops::UnpackLo8(c.r, c.g);
        const V bx = Ops::UnpackLo8(c.b, Ops::Zero());
        Ops::Store16(out, step, Ops::UnpackLo16(rg, bx));
        Ops::Store16(out + 16, step, Ops::UnpackHi16(rg, bx));
    }

    // Byte j of 24 output bytes is pixel j / 3, colour j % 3 (B, G, R); bg holds B in bytes 0-7
    // and G in bytes 8-15, r holds R in bytes 0-7. -1 leaves the byte zero for the other source.
    static constexpr int8_t Pick(int j, bool fromBg) {
        const int pixel = j / 3;
        const int colour = j % 3;
        if (fromBg) return colour == 2 ? -1 : static_cast<int8_t>(colour == 0 ? pixel : 8 + pixel);
        return colour == 2 ? static_cast<int8_t>(pixel) : -1;
    }
    template <int Start, bool FromBg>
    [[gnu::always_inline]] static V PickMask() {
        return Ops::Bytes(Pick(Start + 0, FromBg), Pick(Start + 1, FromBg), Pick(Start + 2, FromBg),
                          Pick(Start + 3, FromBg), Pick(Start + 4, FromBg), Pick(Start + 5, FromBg),
                          Pick(Start + 6, FromBg), Pick(Start + 7, FromBg), Pick(Start + 8, FromBg),
                          Pick(Start + 9, FromBg), Pick(Start + 10, FromBg),
                          Pick(Start + 11, FromBg), Pick(Start + 12, FromBg),
                          Pick(Start + 13, FromBg), Pick(Start + 14, FromBg),
                          Pick(Start + 15, FromBg));
    }

    // B, G, R: exactly 24 bytes per MCU (a 16-byte and an 8-byte store).
    [[gnu::always_inline]] static void StoreBgr(const Colours& c, unsigned char* out,
                                                ptrdiff_t step) {
        const V bg = Ops::UnpackLo64(c.b, c.g);
        Ops::Store16(out, step,
                     Ops::Or(Ops::Shuffle8(bg, PickMask<0, true>()),
                             Ops::Shuffle8(c.r, PickMask<0, false>())));
        Ops::Store8(out + 16, step,
                    Ops::Or(Ops::Shuffle8(bg, PickMask<16, true>()),
                            Ops::Shuffle8(c.r, PickMask<16, false>())));
    }

    template <bool Bgr>
    [[gnu::always_inline]] static void Store(const Colours& c, unsigned char* out, ptrdiff_t step) {
        if constexpr (Bgr) {
            StoreBgr(c, out, step);
        } else {
            StoreRgbx(c, out, step);
        }
    }

    // Colour MCUs, Ops::Lanes at a time: Lines output lines sharing each MCU's chroma row;
    // LumaPerLine 2 when each chroma sample serves two neighbouring pixels. Returns how many
    // MCUs it wrote (a multiple of Ops::Lanes).
    template <bool Bgr, int LumaPerLine, int Lines>
    [[gnu::always_inline]] static int Rows(const ColourRowJob& job) {
        constexpr int pixelBytes = Bgr ? 3 : 4;
        constexpr ptrdiff_t mcuOut = 8 * LumaPerLine * pixelBytes;
        const ptrdiff_t mcuIn = job.mcuBytes;
        int m = 0;
        for (; m + Ops::Lanes <= job.mcus; m += Ops::Lanes) {
            const unsigned char* mcu = job.samples + mcuIn * m;
            Offsets o =
                ChromaOffsets(Ops::Load8(mcu + job.cb, mcuIn), Ops::Load8(mcu + job.cr, mcuIn));
            if constexpr (Bgr) {
                // R, G, B is B, G, R with the red and blue offsets exchanged.
                if (job.redFirst) {
                    const V red = o.r;
                    o.r = o.b;
                    o.b = red;
                }
            }
            if constexpr (LumaPerLine == 1) {
                for (int i = 0; i < Lines; ++i)
                    Store<Bgr>(Pixels(Ops::Load8(mcu + job.luma[i], mcuIn), o.r, o.g, o.b),
                               job.out[i] + mcuOut * m, mcuOut);
            } else {
                // Each chroma sample serves two neighbouring pixels.
                const Offsets left{Ops::UnpackLo16(o.r, o.r), Ops::UnpackLo16(o.g, o.g),
                                   Ops::UnpackLo16(o.b, o.b)};
                const Offsets right{Ops::UnpackHi16(o.r, o.r), Ops::UnpackHi16(o.g, o.g),
                                    Ops::UnpackHi16(o.b, o.b)};
                for (int i = 0; i < Lines; ++i) {
                    unsigned char* out = job.out[i] + mcuOut * m;
                    Store<Bgr>(
                        Pixels(Ops::Load8(mcu + job.luma[2 * i], mcuIn), left.r, left.g, left.b),
                        out, mcuOut);
                    Store<Bgr>(Pixels(Ops::Load8(mcu + job.luma[2 * i + 1], mcuIn), right.r,
                                      right.g, right.b),
                               out + mcuOut / 2, mcuOut);
                }
            }
        }
        return m;
    }

    // Grey repeated into B, G, R, 24 bytes per MCU.
    [[gnu::always_inline]] static int GreyRows(const ColourRowJob& job) {
        const V first = Ops::Bytes(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
        const V second = Ops::Bytes(5, 5, 6, 6, 6, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0);
        const ptrdiff_t mcuIn = job.mcuBytes;
        int m = 0;
        for (; m + Ops::Lanes <= job.mcus; m += Ops::Lanes) {
            const V y = Ops::Load8(job.samples + mcuIn * m + job.luma[0], mcuIn);
            Ops::Store16(job.out[0] + 24 * m, 24, Ops::Shuffle8(y, first));
            Ops::Store8(job.out[0] + 24 * m + 16, 24, Ops::Shuffle8(y, second));
        }
        return m;
    }

    // The whole job as far as whole steps of Ops::Lanes MCUs go; returns the MCUs written.
    template <bool Bgr>
    [[gnu::always_inline]] static int Job(const ColourRowJob& job) {
        if constexpr (Bgr) {
            if (job.grey) return GreyRows(job);
        }
        if (job.lumaPerLine == 1)
            return job.lines == 2 ? Rows<Bgr, 1, 2>(job) : Rows<Bgr, 1, 1>(job);
        return job.lines == 2 ? Rows<Bgr, 2, 2>(job) : Rows<Bgr, 2, 1>(job);
    }
};
