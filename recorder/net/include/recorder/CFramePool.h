#pragma once
// The chunks of one source: one memory block, a last-in-first-out free list, no lock (UI
// thread only). A pool must outlive every frame taken from it.
#include "recorder/CFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace recorder {

// Every pool of the recorder: 10 chunks of 204,800 data bytes.
inline constexpr uint32_t kFrameDataSize = 204800;
inline constexpr uint32_t kFrameCount = 10;

class CFramePool {
public:
    CFramePool() = default;
    virtual ~CFramePool();
    CFramePool(const CFramePool&) = delete;
    CFramePool& operator=(const CFramePool&) = delete;

    // One allocation of count chunks of `size` data bytes. False (nothing allocated) when the
    // block cannot be had, is implausibly large, or the pool already holds one.
    bool Allocate(uint32_t size, uint32_t count);
    // A frame in the chunk released last, or an empty pointer when none is free.
    CFramePtr Get();
    void Free();

    uint32_t GetDataSize() const { return DataSize; }
    size_t GetFreeCount() const { return FreeList.size(); }
    size_t GetChunkCount() const { return chunkCount_; }

private:
    friend struct CFrameRelease;
    void Release(void* chunk);

    std::vector<uint8_t*> FreeList;
    uint8_t* Block = nullptr;
    uint32_t DataSize = 0;
    size_t chunkSize_ = 0;
    size_t chunkCount_ = 0;
};

} // namespace recorder
