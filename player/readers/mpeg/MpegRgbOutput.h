#pragma once
// StoreRgbFrame: one field (or the even lines of a progressive frame) into the ChannelFrameBuffers
// slot of the host's Channel, after the host read the picture's VBI time stamp.
#include "MpegDecoderState.h"

namespace mpeg {

// Converts `lines` luma lines starting at `offset` with `lineStep` bytes between them.
int StoreRgbFrame(MpegDecoderState& state, const FrameBuffer& frame, int offset, int lineStep, int lines);

}  // namespace mpeg
