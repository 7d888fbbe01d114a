#pragma once
// Start codes and the header parsers of ISO/IEC 13818-2 6.2.2 and 6.2.3 (and 11172-2).
#include "mpeg/MpegDecoderState.h"

namespace mpeg {

// GetHeader: parses sequence and group headers until a picture header (parsed) or a sequence
// end code; returns 1 in both cases. State.endOfStream tells the second case at the end of
// the input.
int GetHeader(MpegDecoderState& state);

// DecoderError: the decoder's error report; it goes to the diagnostics sink only.
void DecoderError(const char* text);

} // namespace mpeg
