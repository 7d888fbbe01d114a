#pragma once
// Writes a ".dvr" recording: frames of a 512-byte header and whole 512-byte blocks of data,
// chained by block numbers.
#include "HeaderWriter.h"

#include <cstdint>
#include <ostream>
#include <span>

namespace zunder::enc {

class DvrWriter {
public:
    explicit DvrWriter(std::ostream& out) : out_(out) {}

    // Appends one frame. BlockNo, BlockCount and (unless startRun is false and a frame was
    // written before) PrevBlock are filled in; the data is padded to whole blocks. Returns the
    // frame's header block number.
    uint32_t append(FrameHeaderFields fields, std::span<const uint8_t> data, bool startRun = false);
    // Skips bytes (for damaged-file fixtures): the next header starts that much later.
    void appendRaw(std::span<const uint8_t> bytes);

    uint64_t bytesWritten() const { return position_; }

private:
    std::ostream& out_;
    uint64_t position_ = 0;
    int64_t lastHeaderBlock_ = -1;
};

} // namespace zunder::enc
