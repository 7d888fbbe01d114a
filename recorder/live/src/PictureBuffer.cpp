#include "recorder/PictureBuffer.h"

#include <cstring>

namespace recorder {

void PictureBuffer::Store(const uint8_t* pixels, int width, int height, int stride) {
    const size_t size = size_t(stride) * size_t(height);
    std::lock_guard guard(mutex_);
    // assign reuses the storage while the size stays the same.
    pixels_.assign(pixels, pixels + size);
    width_ = width;
    height_ = height;
    stride_ = stride;
    ++generation_;
    FitLocked();
}

void PictureBuffer::SetShownSize(int width, int height) {
    std::lock_guard guard(mutex_);
    if (width == shownWidth_ && height == shownHeight_) return;
    shownWidth_ = width;
    shownHeight_ = height;
    FitLocked();
}

void PictureBuffer::FitLocked() {
    if (pixels_.empty() || shownWidth_ <= 0 || shownHeight_ <= 0) {
        shown_.clear();
        return;
    }
    shown_.fit(platform::PictureView{pixels_.data(), pixels_.size(), width_, height_, stride_},
               shownWidth_, shownHeight_);
}

void PictureBuffer::Clear() {
    std::lock_guard guard(mutex_);
    pixels_.clear();
    width_ = height_ = stride_ = 0;
    shown_.clear();
}

bool PictureBuffer::Paint(const std::function<void(const platform::PictureView&)>& paint) const {
    std::lock_guard guard(mutex_);
    if (pixels_.empty() || width_ <= 0 || height_ <= 0) return false;
    paint(platform::PictureView{pixels_.data(), pixels_.size(), width_, height_, stride_});
    return true;
}

bool PictureBuffer::PaintShown(
    const std::function<void(const platform::FittedPicture&)>& paint) const {
    std::lock_guard guard(mutex_);
    if (shown_.empty()) return false;
    paint(shown_);
    return true;
}

bool PictureBuffer::HasPicture() const {
    std::lock_guard guard(mutex_);
    return !pixels_.empty();
}

uint64_t PictureBuffer::GetGeneration() const {
    std::lock_guard guard(mutex_);
    return generation_;
}

} // namespace recorder
