#pragma once
// Frames with contents and stamps derived from their number, so any frame read back can be
// checked byte for byte, and small helpers to look into a ".dbt" image.
#include "recorder/CDbtFile.h"
#include "recorder/CFramePool.h"
#include "recorder/CHUNK_HEADER.h"
#include "recorder/RING_HEADER.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace recorder::test {

inline uint8_t frameByte(uint32_t number, uint32_t index) {
    return uint8_t(number * 31u + index * 7u + (index >> 8));
}

inline platform::SYSTEMTIME frameStamp(uint32_t number) {
    platform::SYSTEMTIME stamp;
    stamp.wYear = 2024;
    stamp.wMonth = uint16_t(1 + number % 12);
    stamp.wDay = uint16_t(1 + number % 28);
    stamp.wHour = uint16_t(number / 3600 % 24);
    stamp.wMinute = uint16_t(number / 60 % 60);
    stamp.wSecond = uint16_t(number % 60);
    stamp.wMilliseconds = uint16_t(number % 1000);
    return stamp;
}

// One pool frame, refilled for each frame number.
class FrameMaker {
public:
    FrameMaker() { pool_.Allocate(kFrameDataSize, 2); }

    CFramePtr make(uint32_t number, uint32_t length) {
        CFramePtr frame = pool_.Get();
        for (uint32_t i = 0; i < length; ++i) frame->GetData()[i] = frameByte(number, i);
        frame->SetLength(length);
        const platform::SYSTEMTIME stamp = frameStamp(number);
        frame->SetStamp(&stamp);
        return frame;
    }
    CFramePtr empty() { return pool_.Get(); }

private:
    CFramePool pool_;
};

// Whether frame holds frame `number` of `length` bytes.
inline bool holdsFrame(const CFrame& frame, uint32_t number, uint32_t length) {
    if (frame.GetLength() != length || !frame.GetStamp() ||
        !(*frame.GetStamp() == frameStamp(number)))
        return false;
    for (uint32_t i = 0; i < length; ++i)
        if (frame.GetData()[i] != frameByte(number, i)) return false;
    return true;
}

inline RING_HEADER ringHeaderOf(const std::vector<uint8_t>& bytes) {
    RING_HEADER header{};
    if (bytes.size() >= sizeof header) std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// The 40-byte top of the chunk header at position (no wrap), zeros when out of the image.
struct ChunkTopImage {
    char Magic[4];
    uint32_t Reserved1;
    uint64_t Self, Next, Prev;
    uint32_t Count, Reserved2;
};
inline ChunkTopImage chunkTopAt(const std::vector<uint8_t>& bytes, uint64_t position) {
    ChunkTopImage top{};
    if (position + sizeof top <= bytes.size())
        std::memcpy(&top, bytes.data() + position, sizeof top);
    return top;
}
inline CHUNK_ENTRY entryAt(const std::vector<uint8_t>& bytes, uint64_t chunk, uint32_t index) {
    CHUNK_ENTRY entry{};
    const uint64_t position = chunk + kChunkTopSize + uint64_t(index) * sizeof(CHUNK_ENTRY);
    if (position + sizeof entry <= bytes.size())
        std::memcpy(&entry, bytes.data() + position, sizeof entry);
    return entry;
}
template <typename T>
void putAt(std::vector<uint8_t>& bytes, uint64_t position, const T& value) {
    std::memcpy(bytes.data() + position, &value, sizeof value);
}

} // namespace recorder::test
