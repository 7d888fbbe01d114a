// Motion vectors: the fault report of motion_code (B-10) and the dual-prime arithmetic; the
// decoding itself is inline in MpegMotionVectors.h.
#include "MpegMotionVectors.h"

#include <string>

#include "mpeg/MpegTables.h"
#include "platform/Diagnostics.h"

namespace mpeg {

// Get_motion_code calls this when the lookup finds no code, then returns 0, which is also a legal
// motion_code. FaultFlag alone tells the two apart, and motion_vector tests it before it touches
// the predictor.
void InvalidMotionCode(MpegDecoderState& s) {
    platform::reportDiagnostic("Invalid motion_vector code (MBA " +
                               std::to_string(s.macroblockAddress) + ", pic " +
                               std::to_string(s.pictureCount) + ")\n");
    s.FaultFlag = 1;
}

void Dual_Prime_Arithmetic(const MpegDecoderState& s, int DMV[2][2], const int dmvector[2], int mvx,
                           int mvy) {
    // Halves with ties rounded away from zero: 3 gives (3 + 1) >> 1 = 2, and -3 gives -3 >> 1 =
    // -2.
    const auto half = [](int v) { return (v + (v > 0)) >> 1; };
    const auto threeHalves = [](int v) { return (3 * v + (v > 0)) >> 1; };
    if (s.headers.picture_structure == FRAME_PICTURE) {
        // The opposite-parity reference field lies one field away for the field shown first and
        // three for the second, hence the factors 1/2 and 3/2, which swap with the field order.
        if (s.headers.top_field_first) {
            DMV[0][0] = half(mvx) + dmvector[0];
            // The -1 here and the +1 for DMV[1] make up for the vertical offset between top and
            // bottom field lines.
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
        // A field picture needs one derived vector, so DMV[1] is left unwritten.
        DMV[0][0] = half(mvx) + dmvector[0];
        DMV[0][1] = half(mvy) + dmvector[1];
        if (s.headers.picture_structure == TOP_FIELD)
            DMV[0][1]--;
        else
            DMV[0][1]++;
    }
}

} // namespace mpeg
