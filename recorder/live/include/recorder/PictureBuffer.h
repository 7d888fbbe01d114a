#pragma once
// The last picture a channel window's decode thread drew, kept for the UI thread to paint
// (the stand-in for drawing through the window's device context from the decode thread).
// Both threads reach it only under its own lock.
#include "platform/FittedPicture.h"
#include "platform/PictureView.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace recorder {

class PictureBuffer {
public:
    // Decode thread: copies a 24-bit bottom-up picture of `stride`-byte rows and fits it to the
    // shown size, so the UI thread only copies it to the screen. The storage is reused while
    // the sizes stay the same.
    void Store(const uint8_t* pixels, int width, int height, int stride);
    // UI thread: the size of the window's picture area; the kept picture is fitted again at once.
    void SetShownSize(int width, int height);
    // Any thread: forgets the picture (the area paints black again).
    void Clear();
    // UI thread: calls paint with the picture under the lock, so it cannot change meanwhile.
    // False (paint not called) when there is no picture.
    bool Paint(const std::function<void(const platform::PictureView&)>& paint) const;
    // The same with the picture fitted to the shown size; false when there is none.
    bool PaintShown(const std::function<void(const platform::FittedPicture&)>& paint) const;

    bool HasPicture() const;
    // Pictures stored since construction.
    uint64_t GetGeneration() const;

private:
    void FitLocked();

    mutable std::mutex mutex_;
    std::vector<uint8_t> pixels_; // all guarded by mutex_
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    platform::FittedPicture shown_;
    uint64_t generation_ = 0;
};

} // namespace recorder
