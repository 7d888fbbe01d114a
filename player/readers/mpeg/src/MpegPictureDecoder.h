#pragma once
// Picture decoding (ISO/IEC 13818-2 clause 7): frame-store roles, slices, macroblocks and the
// reconstruction of their blocks.
#include <cstdint>

#include "mpeg/MpegDecoderState.h"
#include "MpegIdct.h"

namespace mpeg {

// UpdatePictureBuffers: chooses the frame the next picture is decoded into.
void UpdatePictureBuffers(MpegDecoderState& state);
// picture_data: decodes slices until a slice reports the end of the picture.
void DecodePictureData(MpegDecoderState& state);
// The reconstruction of a macroblock's coded blocks (bit comp of coded: block comp holds
// coefficients), in order: transforms each, stores it as an intra block (+128) or adds a
// non-intra block to the prediction, saturated, and clears it, with the routine
// ChooseIdctAddBlock gave (the addressing of ISO/IEC 13818-2 7.6.8, computed once per macroblock).
void ReconstructBlocks(MpegDecoderState& state, unsigned coded, int bx, int by, int dct_type, int addflag,
                       IdctAddBlockRoutine reconstruct);

}  // namespace mpeg
