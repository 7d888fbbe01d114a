#pragma once
// StoreRgbFrame: one field (or the even lines of a progressive frame) into the ChannelFrameBuffers
// slot of the host's Channel, after the host read the picture's VBI time stamp. StoreRgbFields:
// both fields of an interlaced frame.
#include "mpeg/MpegDecoderState.h"

namespace mpeg {

// Converts `lines` luma lines starting at `offset` with `lineStep` bytes between them. 1 when the
// field was stored, 0 when there was no host, channel or slot for it.
int StoreRgbFrame(MpegDecoderState& state, const FrameBuffer& frame, int offset, int lineStep,
                  int lines);

// The first field, then the second, as two StoreRgbFrame calls leave the slots; the first field is
// converted only where the second does not cover it (another channel's slot or other rows).
// Returns the number of fields stored.
int StoreRgbFields(MpegDecoderState& state, const FrameBuffer& frame, int lines);

} // namespace mpeg
