/*
 * Holds the latest picture together with a copy fitted to the shown size, both under one mutex. A
 * new picture or a new shown size renews the fitted copy, so painting needs no scaling. The paint
 * callbacks run while the mutex is held, which keeps the pixels they are given from being swapped
 * or cleared under them.
 */
#include "recorder/PictureBuffer.h"

namespace recorder {

void PictureBuffer::Take(CJpegImage& picture, platform::FittedPicture& fitted) {
    std::lock_guard guard(mutex_);
    picture_.Swap(picture);
    ++generation_;
    // The shown size may have changed since the caller fitted its picture. One fitted to 252 x 167
    // is dropped if the size is now 716 x 551, and the picture is fitted again here.
    if (fitted.complete() && fitted.width() == shownWidth_ && fitted.height() == shownHeight_) {
        shown_.swap(fitted);
    } else {
        FitLocked();
    }
}

void PictureBuffer::SetShownSize(int width, int height) {
    std::lock_guard guard(mutex_);
    if (width == shownWidth_ && height == shownHeight_) return;
    shownWidth_ = width;
    shownHeight_ = height;
    FitLocked();
}

void PictureBuffer::GetShownSize(int& width, int& height) const {
    std::lock_guard guard(mutex_);
    width = shownWidth_;
    height = shownHeight_;
}

platform::PictureView PictureBuffer::ViewLocked() const {
    const BITMAPINFOHEADER* header = picture_.GetBitmapInfo();
    if (picture_.GetPixels() == nullptr) return {};
    return {picture_.GetPixels(), header->biSizeImage, header->biWidth, header->biHeight,
            platform::dibStride(header->biWidth)};
}

// The caller must already hold mutex_. Without a valid picture or a positive size the fitted copy
// is emptied, which makes PaintShown return false.
void PictureBuffer::FitLocked() {
    const platform::PictureView view = ViewLocked();
    if (!view.isValid() || shownWidth_ <= 0 || shownHeight_ <= 0) {
        shown_.clear();
        return;
    }
    shown_.fit(view, shownWidth_, shownHeight_);
}

void PictureBuffer::Clear() {
    std::lock_guard guard(mutex_);
    picture_.Reset();
    picture_.InitHeader();
    // The shown size stays, so the next Take fits to the same area without another SetShownSize.
    shown_.clear();
}

bool PictureBuffer::Paint(const std::function<void(const platform::PictureView&)>& paint) const {
    std::lock_guard guard(mutex_);
    const platform::PictureView view = ViewLocked();
    if (!view.isValid()) return false;
    paint(view);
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
    return picture_.GetPixels() != nullptr;
}

uint64_t PictureBuffer::GetGeneration() const {
    std::lock_guard guard(mutex_);
    return generation_;
}

} // namespace recorder
