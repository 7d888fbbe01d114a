#pragma once
// DecHdr: checks a Hdr611 and fills the caller's DecHdrInfo.
#include "Dec611Context.h"
#include "zunder/Zunder.h"

namespace zunder {

// Returns false (LastError 7, info untouched) when the sync bytes are missing.
bool DecodeFrameHeader(Dec611Context& ctx, const uint8_t* header, DecHdrInfo& info);

} // namespace zunder
