/*
 * Builds ".dat" recordings in memory. WriteDat puts the opening JPEG bytes common to the frames
 * into the file head once, and DatRecord then writes each frame with only the bytes after that
 * split. Both take the split from splitOf, so head and records agree on where a picture is cut.
 */
#include "fixtures/DatWriter.h"

#include <algorithm>
#include <cstring>

#include <platform/ByteReader.h>

namespace fixtures {
namespace {

// At most 613 shared bytes are real JPEG data. With sharedLength 700 the split is 613, and
// WriteDat fills the other 87 bytes with 0xEE.
size_t splitOf(const DatLayout& layout) { return std::min<size_t>(layout.sharedLength, 613); }

std::vector<uint8_t> frameHeader(const DatLayout& layout, const DatFrame& f, uint32_t dataLength) {
    const bool shortForm = layout.shortHeaders;
    // The header starts zeroed, so bytes that no store below reaches stay 0. The short form moves
    // the later fields as well as dropping eight bytes.
    std::vector<uint8_t> h(shortForm ? 56 : 64, 0);
    platform::storeU32Le(h.data(), f.time);
    platform::storeU16Le(h.data() + 4, f.milliseconds);
    h[6] = f.channelByte;
    const size_t flags1 = shortForm ? 7 : 10, flags3 = shortForm ? 9 : 14,
                 flags2 = shortForm ? 11 : 16, flags0 = shortForm ? 36 : 40,
                 length = shortForm ? 52 : 60;
    platform::storeU16Le(h.data() + flags1, f.flagBits[1]);
    platform::storeU16Le(h.data() + flags3, f.flagBits[3]);
    platform::storeU16Le(h.data() + flags2, f.flagBits[2]);
    platform::storeU16Le(h.data() + flags0, f.flagBits[0]);
    platform::storeU32Le(h.data() + length, dataLength);
    return h;
}

} // namespace

std::vector<uint8_t> DatRecord(const DatLayout& layout, const DatFrame& f) {
    // The second limit keeps a JPEG shorter than the split from wrapping the subtraction below;
    // such a frame gets a record with no data.
    const size_t split = std::min(splitOf(layout), f.jpeg.size());
    const uint32_t dataLength = uint32_t(f.jpeg.size() - split);
    std::vector<uint8_t> out = {'@', 'D'};
    const auto h = frameHeader(layout, f, dataLength);
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), f.jpeg.begin() + long(split), f.jpeg.end());
    uint8_t copy[4];
    platform::storeU32Le(copy, dataLength);
    // The data length also follows the data, so it can be read from the record's end.
    out.insert(out.end(), copy, copy + 4);
    return out;
}

std::optional<std::vector<uint8_t>> WriteDat(const DatLayout& layout,
                                             const std::vector<DatFrame>& frames) {
    const size_t split = splitOf(layout);
    // The first frame's size is checked before the loop, which compares split bytes of it with
    // each frame.
    if (frames.empty() || frames[0].jpeg.size() < split) return std::nullopt;
    for (const auto& f : frames)
        if (f.jpeg.size() < split ||
            !std::equal(f.jpeg.begin(), f.jpeg.begin() + long(split), frames[0].jpeg.begin()))
            return std::nullopt;
    std::vector<uint8_t> out = {'@', 'D'};
    if (layout.titles) {
        out.push_back('@');
        out.push_back('D');
        for (const auto& title : *layout.titles) {
            uint8_t field[16] = {};
            // A title of 16 bytes or more fills its field with no closing zero.
            std::memcpy(field, title.data(), std::min<size_t>(title.size(), 16));
            out.insert(out.end(), field, field + 16);
        }
    }
    if (layout.shortHeaders) out.insert(out.end(), {0x7E, 0x41, 0x7E});
    uint8_t length[2];
    platform::storeU16Le(length, layout.sharedLength);
    out.insert(out.end(), length, length + 2);
    out.insert(out.end(), frames[0].jpeg.begin(), frames[0].jpeg.begin() + long(split));
    out.resize(out.size() + (layout.sharedLength - split), 0xEE);
    for (const auto& f : frames) {
        const auto record = DatRecord(layout, f);
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

std::vector<uint8_t> WithLeadingComment(const std::vector<uint8_t>& jpeg, size_t commentBytes) {
    if (jpeg.size() < 2) return jpeg;
    // The segment's 16-bit length counts its own two bytes, so 65533 + 2 is the largest that fits.
    // For 300 bytes it is 302, written high byte first as 01 2E.
    commentBytes = std::min<size_t>(commentBytes, 65533);
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.push_back(0xFF);
    out.push_back(0xFE);
    out.push_back(uint8_t((commentBytes + 2) >> 8));
    out.push_back(uint8_t(commentBytes + 2));
    out.resize(out.size() + commentBytes, 'c');
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

} // namespace fixtures
