// Motion vectors: motion_code (B-10), motion_residual, prediction and wrap-around.
#include "MpegMotionVectors.h"

#include <string>

#include "MpegTables.h"
#include "MpegVlc.h"
#include "platform/Diagnostics.h"

namespace mpeg {
namespace {

// Turns coded motion vector differences into full vectors. motion_vectors reads the field selects
// and calls motion_vector once or twice; that reads a code and residual for the horizontal and
// then the vertical component, and decode_motion_vector adds each difference to its predictor in
// PMV. Since PMV is updated in place, it carries the prediction from one vector to the next, and
// calls must follow stream order. A bad code is reported through s.FaultFlag, because the returned
// 0 is also a valid code. Dual_Prime_Arithmetic reads no bits and works on vectors already
// decoded.
template <class Bits>
int Get_motion_code(MpegDecoderState& s, Bits& bits) {
    const VlcEntry& e = kMotionCodeVlc.Lookup(bits.Window());
    if (e.length == 0) {
        platform::reportDiagnostic("Invalid motion_vector code (MBA " + std::to_string(s.macroblockAddress) + ", pic " +
                                   std::to_string(s.pictureCount) + ")\n");
        s.FaultFlag = 1;
        return 0;
    }
    // Bits are consumed only after a successful lookup; an invalid code stays in the stream.
    bits.FlushBits(e.length);
    return e.second;
}

// Bit 0 gives 0, bits 10 give 1 and bits 11 give -1.
template <class Bits>
int Get_dmvector(Bits& bits) {
    if (bits.GetBit() == 0) return 0;
    return bits.GetBit() ? -1 : 1;
}

// The vector wraps into -16 x 2^r_size .. 16 x 2^r_size - 1 as the standard prescribes.
void decode_motion_vector(int* pred, int r_size, int motion_code, int motion_residual, int full_pel_vector) {
    const int lim = 16 << r_size;
    // The predictor is kept in half-sample units, so a full-sample vector is halved for the sum
    // and doubled again when stored.
    int vec = full_pel_vector ? (*pred >> 1) : *pred;
    if (motion_code > 0) {
        // Code 3 with r_size 2 and residual 1 adds (2 << 2) + 1 + 1 = 10.
        vec += ((motion_code - 1) << r_size) + motion_residual + 1;
        // With r_size 0, lim is 16: predictor 14 plus a difference of 3 gives 17, which wraps to
        // -15.
        if (vec >= lim) vec -= lim + lim;
    } else if (motion_code < 0) {
        vec -= ((-motion_code - 1) << r_size) + motion_residual + 1;
        if (vec < -lim) vec += lim + lim;
    }
    *pred = full_pel_vector ? vec * 2 : vec;
}

}  // namespace

template <class Bits>
void motion_vector(MpegDecoderState& s, Bits& bits, int* PMV, int dmvector[2], int h_r_size, int v_r_size, int dmv,
                   int mvscale, int full_pel_vector) {
    // f_code 0 is forbidden; its r_size of -1 would make every shift below meaningless.
    if (h_r_size < 0 || v_r_size < 0) {
        s.FaultFlag = 1;
        return;
    }
    int motion_code = Get_motion_code(s, bits);
    // The flag must be clear on entry, or decoding stops here although the code was valid. PMV is
    // still unchanged at this point.
    if (s.FaultFlag) return;
    // The stream has residual bits only for a nonzero code and r_size; reading them otherwise
    // would misplace all that follows.
    int motion_residual = (h_r_size != 0 && motion_code != 0) ? static_cast<int>(bits.GetBits(h_r_size)) : 0;
    decode_motion_vector(&PMV[0], h_r_size, motion_code, motion_residual, full_pel_vector);
    if (dmv) dmvector[0] = Get_dmvector(bits);

    motion_code = Get_motion_code(s, bits);
    if (s.FaultFlag) return;
    motion_residual = (v_r_size != 0 && motion_code != 0) ? static_cast<int>(bits.GetBits(v_r_size)) : 0;
    // The vertical predictor is held in frame lines but coded in field lines: 7 becomes 3, a
    // difference of 2 makes it 5, and 10 is stored.
    if (mvscale) PMV[1] >>= 1;
    decode_motion_vector(&PMV[1], v_r_size, motion_code, motion_residual, full_pel_vector);
    if (mvscale) PMV[1] *= 2;
    if (dmv) dmvector[1] = Get_dmvector(bits);
}

template <class Bits>
void motion_vectors(MpegDecoderState& s, Bits& bits, int PMV[2][2][2], int dmvector[2],
                    int motion_vertical_field_select[2][2], int dir, int motion_vector_count, int mv_format_field,
                    int h_r_size, int v_r_size, int dmv, int mvscale) {
    if (motion_vector_count == 1) {
        if (mv_format_field && !dmv)
            motion_vertical_field_select[1][dir] = motion_vertical_field_select[0][dir] =
                static_cast<int>(bits.GetBit());
        motion_vector(s, bits, PMV[0][dir], dmvector, h_r_size, v_r_size, dmv, mvscale, 0);
        // Both predictors must agree after a single vector, as a later macroblock with two vectors
        // predicts from each.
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

// The templates are defined in this source file, so both reader types need explicit instantiation
// for other files to link.
template void motion_vector(MpegDecoderState&, MpegBitstream&, int*, int[2], int, int, int, int, int);
template void motion_vector(MpegDecoderState&, MpegBitCursor&, int*, int[2], int, int, int, int, int);
template void motion_vectors(MpegDecoderState&, MpegBitstream&, int[2][2][2], int[2], int[2][2], int, int, int, int,
                             int, int, int);
template void motion_vectors(MpegDecoderState&, MpegBitCursor&, int[2][2][2], int[2], int[2][2], int, int, int, int,
                             int, int, int);

void Dual_Prime_Arithmetic(const MpegDecoderState& s, int DMV[2][2], const int dmvector[2], int mvx, int mvy) {
    // Halves round away from zero, so opposite vectors stay symmetric: 3 gives 2 and -3 gives -2;
    // threeHalves gives 5 and -5.
    const auto half = [](int v) { return (v + (v > 0)) >> 1; };
    const auto threeHalves = [](int v) { return (3 * v + (v > 0)) >> 1; };
    if (s.hdr.picture_structure == FRAME_PICTURE) {
        // The field order decides which field lies one field period from its opposite-parity
        // reference and which lies three. The -1 and +1 make up for the vertical offset between
        // top and bottom lines.
        if (s.hdr.top_field_first) {
            DMV[0][0] = half(mvx) + dmvector[0];
            DMV[0][1] = half(mvy) + dmvector[1] - 1;
            DMV[1][0] = threeHalves(mvx) + dmvector[0];
            DMV[1][1] = threeHalves(mvy) + dmvector[1] + 1;
        } else {
            DMV[0][0] = threeHalves(mvx) + dmvector[0];
            DMV[0][1] = threeHalves(mvy) + dmvector[1] - 1;
            DMV[1][0] = half(mvx) + dmvector[0];
            DMV[1][1] = half(mvy) + dmvector[1] + 1;
        }
    } else {
        DMV[0][0] = half(mvx) + dmvector[0];
        DMV[0][1] = half(mvy) + dmvector[1];
        if (s.hdr.picture_structure == TOP_FIELD)
            DMV[0][1]--;
        else
            DMV[0][1]++;
    }
}

}  // namespace mpeg
