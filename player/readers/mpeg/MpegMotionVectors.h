#pragma once
// Motion vector decoding (ISO/IEC 13818-2 7.6.3) and the dual-prime vectors (7.6.3.6).
#include "MpegBitCursor.h"
#include "MpegDecoderState.h"

namespace mpeg {

// Bits is the stream reader or a cursor over it (both instantiated).
// Vectors of one direction s (0 forward, 1 backward) into PMV[r][s][t].
template <class Bits>
void motion_vectors(MpegDecoderState& state, Bits& bits, int PMV[2][2][2], int dmvector[2],
                    int motion_vertical_field_select[2][2], int s, int motion_vector_count,
                    int mv_format_field, int h_r_size, int v_r_size, int dmv, int mvscale);
// One vector; full_pel_vector for MPEG-1.
template <class Bits>
void motion_vector(MpegDecoderState& state, Bits& bits, int* PMV, int dmvector[2], int h_r_size, int v_r_size,
                   int dmv, int mvscale, int full_pel_vector);
// The opposite-parity vectors DMV derived from (mvx, mvy) and the differential.
void Dual_Prime_Arithmetic(const MpegDecoderState& state, int DMV[2][2], const int dmvector[2], int mvx, int mvy);

}  // namespace mpeg
