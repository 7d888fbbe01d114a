#pragma once
// The last picture a channel window's decode thread drew, kept for the UI thread to paint
// (the stand-in for drawing through the window's device context from the decode thread).
// Both threads reach it only under its own lock.
#include "platform/PictureView.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace recorder {

class PictureBuffer {
public:
    // Decode thread: copies a 24-bit bottom-up picture of `stride`-byte rows. The storage is
    // reused while the size stays the same.
    void Store(const uint8_t* pixels, int width, int height, int stride);
    // Any thread: forgets the picture (the area paints black again).
    void Clear();
    // UI thread: calls paint with the picture under the lock, so it cannot change meanwhile.
    // False (paint not called) when there is no picture.
    bool Paint(const std::function<void(const platform::PictureView&)>& paint) const;

    bool HasPicture() const;
    // Pictures stored since construction.
    uint64_t GetGeneration() const;

private:
    mutable std::mutex mutex_;
    std::vector<uint8_t> pixels_;  // all guarded by mutex_
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    uint64_t generation_ = 0;
};

} // namespace recorder
