#pragma once
// A pooled picture frame: a header at the start of a pool chunk, its data area right behind it.
// Frames travel as CFramePtr, a single-owner pointer; destroying a non-empty one puts the chunk
// back on its pool's free list.
#include "platform/SystemTime.h"

#include <cstdint>
#include <memory>

namespace recorder {

class CFramePool;
using platform::SYSTEMTIME;

class CFrame {
public:
    CFrame(CFramePool* pool, uint8_t* data, uint32_t capacity)
        : Pool(pool), Data(data), Capacity(capacity) {}
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    uint8_t* GetData() const { return Data; }
    uint32_t GetCapacity() const { return Capacity; }
    // Never beyond the capacity, so every reader of Length stays inside the data area.
    void SetLength(uint32_t length) { Length = length < Capacity ? length : Capacity; }
    uint32_t GetLength() const { return Length; }
    void SetStampWord(uint32_t word) { StampWord = word; }
    uint32_t GetStampWord() const { return StampWord; }
    void SetStamp(const SYSTEMTIME* stamp) {
        Stamp = *stamp;
        HasStamp = true;
    }
    // The time stamp, or null when none was set. Kept as received: it may be implausible.
    const SYSTEMTIME* GetStamp() const { return HasStamp ? &Stamp : nullptr; }
    CFramePool* GetPool() const { return Pool; }

    int32_t Width = -1; // written by a picture window that decoded the frame
    int32_t Height = -1;

private:
    CFramePool* Pool;
    uint8_t* Data;
    uint32_t Capacity;
    uint32_t Length = 0;
    uint32_t StampWord = 0;
    bool HasStamp = false;
    SYSTEMTIME Stamp{};
};

// Frame release: hands the chunk back to the pool; no memory goes back to the system.
struct CFrameRelease {
    void operator()(CFrame* frame) const;
};
using CFramePtr = std::unique_ptr<CFrame, CFrameRelease>;

} // namespace recorder
