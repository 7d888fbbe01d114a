#pragma once
// Motion vector decoding (ISO/IEC 13818-2 7.6.3) and the dual-prime vectors (7.6.3.6). The
// decoding is inline, so that a macroblock's register cursor stays in registers through it.
#include "MpegBitCursor.h"
#include "mpeg/MpegDecoderState.h"
#include "MpegVlc.h"

namespace mpeg {

// Reports an invalid motion_code at the current macroblock and sets FaultFlag.
[[gnu::noinline]] void InvalidMotionCode(MpegDecoderState& state);

namespace motion_detail {

template <class Bits>
[[gnu::always_inline]] inline int Get_motion_code(MpegDecoderState& s, Bits& bits) {
    const VlcEntry& e = kMotionCodeVlc.Lookup(bits.Window());
    if (e.length == 0) [[unlikely]] {
        InvalidMotionCode(s);
        return 0;
    }
    SkipBits(bits, e.length); // the caller refills after the residual
    return e.second;
}

template <class Bits>
[[gnu::always_inline]] inline int Get_dmvector(Bits& bits) {
    if (bits.GetBit() == 0) return 0;
    return bits.GetBit() ? -1 : 1;
}

// The vector wraps into -16 x 2^r_size .. 16 x 2^r_size - 1 as the standard prescribes: a
// positive code adds and wraps at the top, a negative one subtracts and wraps at the bottom.
// Without branches on the code's sign, which the branch predictor cannot learn.
[[gnu::always_inline]] inline void decode_motion_vector(int* pred, int r_size, int motion_code,
                                                        int motion_residual, int full_pel_vector) {
    const int lim = 16 << r_size;
    int vec = full_pel_vector ? (*pred >> 1) : *pred;
    const int sign = motion_code >> 31; // 0 or -1
    const int magnitude = (motion_code ^ sign) - sign;
    const int coded = -static_cast<int>(magnitude != 0); // 0 or -1
    // (magnitude - 1) x 2^r_size + residual + 1, or 0 for code 0.
    const int delta = (((magnitude + coded) << r_size) + motion_residual + 1) & coded;
    vec += (delta ^ sign) - sign;
    // Wraps are rare: tested first, they leave the sign's test to the few vectors that wrap.
    if (vec >= lim && motion_code > 0) [[unlikely]]
        vec -= lim + lim;
    if (vec < -lim && motion_code < 0) [[unlikely]]
        vec += lim + lim;
    *pred = full_pel_vector ? vec * 2 : vec;
}

} // namespace motion_detail

// One vector; full_pel_vector for MPEG-1. Bits is the stream reader or a cursor over it. Each
// component's code and residual (r_size at most 14: f_code has four bits) are read in one run.
static_assert(kLongestMotionCode + 14 <= MpegBitCursor::kMinimumBits);
template <class Bits>
[[gnu::always_inline]] inline void motion_vector(MpegDecoderState& s, Bits& bits, int* PMV,
                                                 int dmvector[2], int h_r_size, int v_r_size,
                                                 int dmv, int mvscale, int full_pel_vector) {
    using namespace motion_detail;
    // f_code 0 is forbidden; its r_size of -1 would make every shift below meaningless.
    if (h_r_size < 0 || v_r_size < 0) {
        s.FaultFlag = 1;
        return;
    }
    int motion_code = Get_motion_code(s, bits);
    if (s.FaultFlag) return;
    int motion_residual = static_cast<int>(TakeBits(bits, motion_code != 0 ? h_r_size : 0));
    RefillBits(bits);
    decode_motion_vector(&PMV[0], h_r_size, motion_code, motion_residual, full_pel_vector);
    if (dmv) dmvector[0] = Get_dmvector(bits);

    motion_code = Get_motion_code(s, bits);
    if (s.FaultFlag) return;
    motion_residual = static_cast<int>(TakeBits(bits, motion_code != 0 ? v_r_size : 0));
    RefillBits(bits);
    if (mvscale) PMV[1] >>= 1;
    decode_motion_vector(&PMV[1], v_r_size, motion_code, motion_residual, full_pel_vector);
    if (mvscale) PMV[1] *= 2;
    if (dmv) dmvector[1] = Get_dmvector(bits);
}

// Vectors of one direction dir (0 forward, 1 backward) into PMV[r][dir][t].
template <class Bits>
[[gnu::always_inline]] inline void
motion_vectors(MpegDecoderState& s, Bits& bits, int PMV[2][2][2], int dmvector[2],
               int motion_vertical_field_select[2][2], int dir, int motion_vector_count,
               int mv_format_field, int h_r_size, int v_r_size, int dmv, int mvscale) {
    if (motion_vector_count == 1) {
        if (mv_format_field && !dmv)
            motion_vertical_field_select[1][dir] = motion_vertical_field_select[0][dir] =
                static_cast<int>(bits.GetBit());
        motion_vector(s, bits, PMV[0][dir], dmvector, h_r_size, v_r_size, dmv, mvscale, 0);
        PMV[1][dir][0] = PMV[0][dir][0];
        PMV[1][dir][1] = PMV[0][dir][1];
    } else {
        motion_vertical_field_select[0][dir] = static_cast<int>(bits.GetBit());
        motion_vector(s, bits, PMV[0][dir], dmvector, h_r_size, v_r_size, dmv, mvscale, 0);
        if (s.FaultFlag) return;
        motion_vertical_field_select[1][dir] = static_cast<int>(bits.GetBit());
        motion_vector(s, bits, PMV[1][dir], dmvector, h_r_size, v_r_size, dmv, mvscale, 0);
    }
}

// The opposite-parity vectors DMV derived from (mvx, mvy) and the differential.
void Dual_Prime_Arithmetic(const MpegDecoderState& state, int DMV[2][2], const int dmvector[2],
                           int mvx, int mvy);

} // namespace mpeg
