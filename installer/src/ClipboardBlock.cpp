/*
 * Packs devices into one flat clipboard block, a 32-bit little-endian count followed by fixed-size
 * records, and unpacks such a block again.
 */
#include "installer/ClipboardBlock.h"

#include "platform/ByteReader.h"

namespace installer {

namespace {
constexpr size_t kCountSize = 4;
}

std::vector<uint8_t> EncodeClipboardBlock(std::span<const CServerProp> props) {
    // Sized in full up front, so the raw pointer below stays inside it; an empty list still gives
    // a four-byte block with count 0.
    std::vector<uint8_t> block(kCountSize + kServerPropRecordSize * props.size());
    platform::storeU32Le(block.data(), uint32_t(props.size()));
    uint8_t* at = block.data() + kCountSize;
    for (const CServerProp& prop : props) {
        prop.ToRecord(std::span<uint8_t, kServerPropRecordSize>(at, kServerPropRecordSize));
        at += kServerPropRecordSize;
    }
    return block;
}

std::vector<CServerProp> DecodeClipboardBlock(std::span<const uint8_t> block) {
    std::vector<CServerProp> props;
    if (block.size() < kCountSize) return props;
    const size_t count = platform::loadU32Le(block.data());
    const size_t fits = (block.size() - kCountSize) / kServerPropRecordSize;
    // The count is only a claim: 5 with room for 2 whole records yields 2, and a partial record at
    // the end is ignored.
    const size_t taken = std::min(count, fits);
    props.resize(taken);
    for (size_t i = 0; i < taken; ++i) {
        const uint8_t* at = block.data() + kCountSize + i * kServerPropRecordSize;
        props[i].FromRecord(
            std::span<const uint8_t, kServerPropRecordSize>(at, kServerPropRecordSize));
    }
    return props;
}

} // namespace installer
