#pragma once
// Motion-compensated prediction (ISO/IEC 13818-2 7.6.4 to 7.6.7): frame, field, 16x8 and dual
// prime, written into the frame being decoded before the residual is added.
#include "mpeg/MpegDecoderState.h"
#include "MpegPixels.h"

namespace mpeg {

// The predictions of one macroblock at luma position (bx, by), with the pixel routines
// ChoosePredictRows gave (chosen once per slice).
void form_predictions(MpegDecoderState& state, const PredictRowsTable& pixels, int bx, int by,
                      int macroblock_type, int motion_type, int PMV[2][2][2],
                      int motion_vertical_field_select[2][2], const int dmvector[2]);

} // namespace mpeg
