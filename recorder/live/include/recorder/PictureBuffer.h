#pragma once
// The last picture a channel window's decode thread drew, kept for the UI thread to paint
// (the stand-in for drawing through the window's device context from the decode thread).
// Both threads reach it only under its own lock.
#include "platform/FittedPicture.h"
#include "platform/PictureView.h"
#include "recorder/jpeg/CJpegImage.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace recorder {

class PictureBuffer {
public:
    // Decode thread: takes the picture CJpegImage decoded (24-bit bottom-up) by exchanging it
    // with the one kept, so nothing is copied; `picture` gets the previous one back, whose
    // buffer its next decode of the same size reuses. `fitted`, the picture fitted by the caller
    // while it was decoded, is exchanged the same way when it is whole and of the shown size;
    // otherwise the picture is fitted here. Either way the UI thread only copies it to the screen.
    void Take(CJpegImage& picture, platform::FittedPicture& fitted);
    // UI thread: the size of the window's picture area; the kept picture is fitted again at once.
    void SetShownSize(int width, int height);
    // Any thread: the shown size last set (0 x 0 before), which pictures may be decoded down to.
    void GetShownSize(int& width, int& height) const;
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
    platform::PictureView ViewLocked() const;

    mutable std::mutex mutex_;
    CJpegImage picture_; // all guarded by mutex_
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    platform::FittedPicture shown_;
    uint64_t generation_ = 0;
};

} // namespace recorder
