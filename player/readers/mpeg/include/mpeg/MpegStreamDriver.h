#pragma once
// Whole-stream decoding for tools, tests and benchmarks: the order of calls the ".mpg" frame
// source makes, without its skipping and seeking.
#include <functional>

#include "mpeg/MpegDecoder.h"

namespace mpeg {

enum class MpegStreamType { Elementary, System, Transport, Unknown };

// The stream test: from the first start code after InitBitBuffer at the start of the input.
// Sets the decoder's system-stream flag.
MpegStreamType DetectStreamType(MpegDecoder& decoder);

// From the start of the input (already positioned): decodes up to maxPictures pictures in
// stream order until the end of the stream; returns how many were decoded.
int DecodeStream(MpegDecoder& decoder, int maxPictures);

} // namespace mpeg
