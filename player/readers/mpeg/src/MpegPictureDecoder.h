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
// Where each block of a macroblock goes in the current picture (the addressing of ISO/IEC
// 13818-2 7.6.8), for frame and field DCT: what varies only from picture to picture, made once
// per slice, so that a macroblock adds its own origin alone.
struct BlockLayout {
    std::int64_t lumaRow = 0;   // from one macroblock row to the next, luma
    std::int64_t chromaRow = 0; // and chroma (per chroma macroblock row)
    std::int64_t lumaStart = 0; // the current field's first sample
    std::int64_t chromaStart = 0;
    bool halfChromaX = false;
    bool halfChromaY = false;
    std::uint8_t plane[12] = {};
    std::int32_t offset[2][12] = {}; // [dct_type] from the macroblock's origin in its plane
    std::int32_t stride[2][12] = {};
};
BlockLayout MakeBlockLayout(const MpegDecoderState& state);
// The reconstruction of a macroblock's coded blocks (bit comp of coded: block comp holds
// coefficients), in order: transforms each, stores it as an intra block (+128) or adds a
// non-intra block to the prediction, saturated, and clears it, with the routine
// ChooseIdctAddBlock gave.
void ReconstructBlocks(MpegDecoderState& state, const BlockLayout& layout, unsigned coded, int bx,
                       int by, int dct_type, int addflag, IdctAddBlockRoutine reconstruct);

} // namespace mpeg
