/*
 * Writes each frame as header, data and zero padding, while position_ supplies the next block
 * number and lastHeaderBlock_ the link back to the previous frame.
 */
#include "DvrWriter.h"

#include <vector>

namespace zunder::enc {

uint32_t DvrWriter::append(FrameHeaderFields fields, std::span<const uint8_t> data, bool startRun) {
    const uint64_t dataBlocks = (data.size() + 511) / 512;
    const uint32_t blockNo = uint32_t(position_ / 512);
    fields.blockNo = blockNo;
    // The count includes the header: 1300 data bytes need 3 blocks, giving a count of 4 and 236
    // bytes of padding.
    fields.blockCount = uint16_t(1 + dataBlocks);
    // -1 marks a frame with no predecessor.
    fields.prevBlock = (startRun || lastHeaderBlock_ < 0) ? -1 : int32_t(lastHeaderBlock_);
    const Hdr611 header = makeHeader(fields);
    out_.write(reinterpret_cast<const char*>(&header), sizeof header);
    out_.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    const std::vector<char> padding(size_t(dataBlocks * 512 - data.size()), 0);
    out_.write(padding.data(), std::streamsize(padding.size()));
    position_ += sizeof header + dataBlocks * 512;
    lastHeaderBlock_ = blockNo;
    return blockNo;
}

void DvrWriter::appendRaw(std::span<const uint8_t> bytes) {
    out_.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    position_ += bytes.size();
}

} // namespace zunder::enc
