#pragma once
#include <cstdint>

namespace mpeg {

// An I picture: where its start code lies and where decoding must start to reach it (the
// start code itself, or in a pack stream the video packet that holds it).
struct MpegAnchor {
    std::int64_t picture = -1;
    std::int64_t landing = -1;
    bool Found() const { return picture >= 0 && landing >= 0; }
};

} // namespace mpeg
