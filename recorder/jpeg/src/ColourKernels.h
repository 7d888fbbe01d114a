#pragma once
// The colour steps written once over a kind of vector (Ops). With SSE2 a vector holds the
// samples of one MCU, with AVX2 those of two neighbouring MCUs, or of two successive lines of one
// MCU, one per 128-bit half (every operation used works within each half). They compute the
// integers of the tables of InitColorTables: a factor above 1 is split into whole and fractional
// parts, floor((65536 k x + t) / 65536) = k x + floor(t / 65536), so every sum and every clamp
// matches the scalar converters. A file that instantiates it for wider vectors includes it after its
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

    // 8 samples at p (and 8 at p + step in the other half) as 16-bit values.
    [[gnu::always_inline]] static V Widen(const unsigned char* p, ptrdiff_t step) {
        return Ops::UnpackLo8(Ops::Load8(p, step), Ops::Zero());
    }

    // Offsets for 16-bit chroma pairs. Rounding: the vectors have SSSE3's rounded high multiply,
    // (x k + 16384) >> 15, which is the (2 k x + 32768) >> 16 of an even factor in one step.
    template <bool Rounding>
    [[gnu::always_inline]] static Offsets ChromaOffsets(V cb, V cr) {
        const V zero = Ops::Zero();
        const V bias = Ops::Set16(128);
        const V xb = Ops::Sub16(cb, bias);
        const V xr = Ops::Sub16(cr, bias);
        // R: (91882 x + 32768) >> 16 = x + ((26346 x + 2 x 16384) >> 16)
        // B: (116130 x + 32768) >> 16 = 2 x + ((-14942 x + 2 x 16384) >> 16)
        // G: (-22554 xb + 32768 - 46802 xr) >> 16 = -xr + ((18734 xr - 22554 xb + 32768) >> 16)
        Offsets o;
        if constexpr (Rounding) {
            o.r = Ops::Add16(xr, Ops::MulRound16(xr, Ops::Set16(13173)));
            o.b = Ops::Add16(Ops::Add16(xb, xb), Ops::MulRound16(xb, Ops::Set16(-7471)));
        } else {
            const V two = Ops::Set16(2);
            o.r = Ops::Add16(xr, Fraction(xr, two, Factors(26346, 16384), zero));
            o.b = Ops::Add16(Ops::Add16(xb, xb), Fraction(xb, two, Factors(-14942, 16384), zero));
        }
        o.g = Ops::Sub16(Fraction(xr, xb, Factors(18734, -22554), Ops::Set32(32768)), xr);
        return o;
    }

    // R, G, B, 0: 32 bytes per MCU.
    [[gnu::always_inline]] static void StoreRgbx(V r, V g, V b, unsigned char* out,
                                                 ptrdiff_t step) {
        const V zero = Ops::Zero();
        const V rg = Ops::UnpackLo8(Ops::PackUs16(r, zero), Ops::PackUs16(g, zero));
        const V bx = Ops::UnpackLo8(Ops::PackUs16(b, zero), zero);
        Ops::Store16(out, step, Ops::UnpackLo16(rg, bx));
        Ops::Store16(out + 16, step, Ops::UnpackHi16(rg, bx));
    }

    // Byte j of 24 output bytes is pixel j / 3, colour j % 3 (B, G, R, or R, G, B when red
    // comes first); bg holds B in bytes 0-7 and G in bytes 8-15, r holds R in bytes 0-7. -1 leaves
    // the byte zero for the other source.
    static constexpr int8_t Pick(int j, bool fromBg, bool redFirst) {
        const int pixel = j / 3;
        const int colour = j % 3;
        const int blue = redFirst ? 2 : 0;
        if (fromBg) {
            if (colour == 1) return static_cast<int8_t>(8 + pixel);
            return colour == blue ? static_cast<int8_t>(pixel) : -1;
        }
        return colour == 2 - blue ? static_cast<int8_t>(pixel) : -1;
    }
    template <int Start, bool FromBg, bool RedFirst>
    [[gnu::always_inline]] static V PickMask() {
        constexpr auto p = [](int j) { return Pick(Start + j, FromBg, RedFirst); };
        return Ops::Bytes(p(0), p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8), p(9), p(10), p(11),
                          p(12), p(13), p(14), p(15));
    }

    // The masks that place B, G, R bytes, chosen once per job.
    struct Picks {
        V lowBg, lowR, highBg, highR; // output bytes 0-15 and 16-23

        template <bool RedFirst>
        [[gnu::always_inline]] static Picks Of() {
            return {PickMask<0, true, RedFirst>(), PickMask<0, false, RedFirst>(),
                    PickMask<16, true, RedFirst>(), PickMask<16, false, RedFirst>()};
        }
        [[gnu::always_inline]] static Picks For(bool redFirst) {
            return redFirst ? Of<true>() : Of<false>();
        }
    };

    // B, G, R: exactly 24 bytes per MCU (a 16-byte and an 8-byte store).
    [[gnu::always_inline]] static void StoreBgr(const Picks& picks, V r, V g, V b,
                                                unsigned char* out, ptrdiff_t step) {
        const V bg = Ops::PackUs16(b, g);
        const V rr = Ops::PackUs16(r, r);
        Ops::Store16(out, step,
                     Ops::Or(Ops::Shuffle8(bg, picks.lowBg), Ops::Shuffle8(rr, picks.lowR)));
        Ops::Store8(out + 16, step,
                    Ops::Or(Ops::Shuffle8(bg, picks.highBg), Ops::Shuffle8(rr, picks.highR)));
    }

    // Eight pixels per MCU from eight 16-bit luma samples and their offsets; picks only for
    // B, G, R.
    template <bool Bgr>
    [[gnu::always_inline]] static void Store(const Picks& picks, V y, const Offsets& o,
                                             unsigned char* out, ptrdiff_t step) {
        const V r = Ops::Add16(y, o.r);
        const V g = Ops::Add16(y, o.g);
        const V b = Ops::Add16(y, o.b);
        if constexpr (Bgr) {
            StoreBgr(picks, r, g, b, out, step);
        } else {
            StoreRgbx(r, g, b, out, step);
        }
    }

    // Colour MCUs, Ops::Lanes at a time: Lines output lines sharing each MCU's chroma row;
    // LumaPerLine 2 when each chroma sample serves two neighbouring pixels. Returns how many
    // MCUs it wrote (a multiple of Ops::Lanes).
    template <bool Bgr, bool Rounding, int LumaPerLine, int Lines>
    [[gnu::always_inline]] static int Rows(const ColourRowJob& given, const Picks& picks) {
        const ColourRowJob job = given; // a copy the stores cannot reach, kept in registers
        constexpr int pixelBytes = Bgr ? 3 : 4;
        constexpr ptrdiff_t mcuOut = 8 * LumaPerLine * pixelBytes;
        const ptrdiff_t mcuIn = job.mcuBytes;
        int m = 0;
        for (; m + Ops::Lanes <= job.mcus; m += Ops::Lanes) {
            const unsigned char* mcu = job.samples + mcuIn * m;
            const Offsets o =
                ChromaOffsets<Rounding>(Widen(mcu + job.cb, mcuIn), Widen(mcu + job.cr, mcuIn));
            if constexpr (LumaPerLine == 1) {
                for (int i = 0; i < Lines; ++i)
                    Store<Bgr>(picks, Widen(mcu + job.luma[i], mcuIn), o, job.out[i] + mcuOut * m,
                               mcuOut);
            } else {
                // Each chroma sample serves two neighbouring pixels.
                const Offsets left{Ops::UnpackLo16(o.r, o.r), Ops::UnpackLo16(o.g, o.g),
                                   Ops::UnpackLo16(o.b, o.b)};
                const Offsets right{Ops::UnpackHi16(o.r, o.r), Ops::UnpackHi16(o.g, o.g),
                                    Ops::UnpackHi16(o.b, o.b)};
                for (int i = 0; i < Lines; ++i) {
                    unsigned char* out = job.out[i] + mcuOut * m;
                    Store<Bgr>(picks, Widen(mcu + job.luma[2 * i], mcuIn), left, out, mcuOut);
                    Store<Bgr>(picks, Widen(mcu + job.luma[2 * i + 1], mcuIn), right,
                               out + mcuOut / 2, mcuOut);
                }
            }
        }
        return m;
    }

    // Two successive lines of each block, each with its own chroma (B, G, R only): with two
    // lanes one MCU per step, the halves being the two lines (16 contiguous samples of each
    // block), so no MCU is left over; with one lane line by line.
    [[gnu::always_inline]] static int StackedRows(const ColourRowJob& given, const Picks& picks) {
        const ColourRowJob job = given;
        if constexpr (Ops::Lanes == 2) {
            const ptrdiff_t between = job.out[1] - job.out[0];
            const unsigned char* mcu = job.samples;
            unsigned char* out = job.out[0];
            for (int m = 0; m < job.mcus; ++m, mcu += job.mcuBytes, out += 24) {
                const Offsets o =
                    ChromaOffsets<true>(Ops::Widen16(mcu + job.cb), Ops::Widen16(mcu + job.cr));
                Store<true>(picks, Ops::Widen16(mcu + job.luma[0]), o, out, between);
            }
        } else {
            ColourRowJob line = job;
            line.lines = 1;
            line.stacked = false;
            Rows<true, true, 1, 1>(line, picks);
            line.luma[0] += 8;
            line.cb += 8;
            line.cr += 8;
            line.out[0] = job.out[1];
            Rows<true, true, 1, 1>(line, picks);
        }
        return job.mcus;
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
    // Rounding as for ChromaOffsets; stacked jobs are B, G, R only.
    template <bool Bgr, bool Rounding>
    [[gnu::always_inline]] static int Job(const ColourRowJob& job) {
        Picks picks{};
        if constexpr (Bgr) {
            if (job.grey) return GreyRows(job);
            picks = Picks::For(job.redFirst);
            if (job.stacked) return StackedRows(job, picks);
        }
        if (job.lumaPerLine == 1)
            return job.lines == 2 ? Rows<Bgr, Rounding, 1, 2>(job, picks)
                                  : Rows<Bgr, Rounding, 1, 1>(job, picks);
        return job.lines == 2 ? Rows<Bgr, Rounding, 2, 2>(job, picks)
                              : Rows<Bgr, Rounding, 2, 1>(job, picks);
    }
};
