#include "recorder/CFramePool.h"

#include <cassert>
#include <cstdlib>
#include <new>

namespace recorder {
namespace {

// Far above the 2 MB of a recorder pool; a request beyond it is a fault, not a need.
constexpr uint64_t kMaxBlockBytes = uint64_t(1) << 30;

// Chunks are rounded up to the header's alignment so every header sits on its own boundary.
constexpr uint64_t headerSize = sizeof(CFrame);
uint64_t chunkSizeFor(uint32_t dataSize) {
    uint64_t size = headerSize + dataSize;
    return (size + alignof(CFrame) - 1) / alignof(CFrame) * alignof(CFrame);
}

} // namespace

void CFrameRelease::operator()(CFrame* frame) const {
    CFramePool* pool = frame->GetPool();
    frame->~CFrame();
    pool->Release(frame);
}

CFramePool::~CFramePool() { Free(); }

bool CFramePool::Allocate(uint32_t size, uint32_t count) {
    if (Block || count == 0) return false;
    uint64_t chunk = chunkSizeFor(size);
    uint64_t total = chunk * count;
    if (total > kMaxBlockBytes) return false;
    std::vector<uint8_t*> freeList;
    try {
        freeList.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(size_t(total)));
    if (!block) return false;
    for (uint32_t i = 0; i < count; ++i) freeList.push_back(block + i * chunk);
    Block = block;
    FreeList = std::move(freeList);
    DataSize = size;
    chunkSize_ = size_t(chunk);
    chunkCount_ = count;
    return true;
}

CFramePtr CFramePool::Get() {
    if (FreeList.empty()) return CFramePtr();
    uint8_t* chunk = FreeList.back();
    FreeList.pop_back();
    return CFramePtr(new (chunk) CFrame(this, chunk + headerSize, DataSize));
}

void CFramePool::Release(void* chunk) {
    // The list was reserved for every chunk, so this never allocates.
    FreeList.push_back(static_cast<uint8_t*>(chunk));
}

void CFramePool::Free() {
    assert(FreeList.size() == chunkCount_ && "a frame outlived its pool");
    std::free(Block);
    Block = nullptr;
    FreeList.clear();
    DataSize = 0;
    chunkSize_ = 0;
    chunkCount_ = 0;
}

} // namespace recorder
