/*
 * Keeps one picture slot per channel in a single zero-filled block and copies pictures of 3 bytes
 * per pixel into it. Both writers look up the slot, cut the picture to MaxWidth by MaxHeight, copy
 * it row by row under the mutex and return the size kept, which is empty for bad input. Whichever
 * row order comes in, the slot ends up bottom-up.
 */
#include "readers/ChannelFrameBuffers.h"

#include <algorithm>
#include <cstring>

ChannelFrameBuffers::ChannelFrameBuffers() : pixels_(SlotBytes * SlotCount, 0) {}

uint8_t* ChannelFrameBuffers::Slot(int channel) {
    if (channel < 0 || channel >= SlotCount) return nullptr;
    return pixels_.data() + SlotBytes * size_t(channel);
}

const uint8_t* ChannelFrameBuffers::Slot(int channel) const {
    if (channel < 0 || channel >= SlotCount) return nullptr;
    return pixels_.data() + SlotBytes * size_t(channel);
}

ChannelFrameBuffers::PictureSize ChannelFrameBuffers::WriteBottomUp(int channel,
                                                                    const uint8_t* rows,
                                                                    uint32_t width, uint32_t height,
                                                                    size_t stride) {
    uint8_t* slot = Slot(channel);
    if (!slot || !rows || width == 0 || height == 0) return {};
    const uint32_t keptWidth = std::min(width, MaxWidth);
    const uint32_t keptHeight = std::min(height, MaxHeight);
    // A taller picture keeps its top rows, which are the last rows of a bottom-up picture.
    const uint8_t* first = rows + size_t(height - keptHeight) * stride;
    std::lock_guard lock(mutex_);
    // Slot rows lie RowBytes apart whatever the picture's width, so a smaller picture leaves older
    // pixels beside and above it; the returned size tells which part is current.
    for (uint32_t r = 0; r < keptHeight; ++r)
        std::memcpy(slot + RowBytes * r, first + stride * r, size_t(keptWidth) * 3);
    return {keptWidth, keptHeight};
}

ChannelFrameBuffers::PictureSize ChannelFrameBuffers::WriteTopDown(int channel, const uint8_t* rows,
                                                                   uint32_t width, uint32_t height,
                                                                   size_t stride) {
    uint8_t* slot = Slot(channel);
    if (!slot || !rows || width == 0 || height == 0) return {};
    const uint32_t keptWidth = std::min(width, MaxWidth);
    // A taller picture loses its bottom rows here, as r counts from the top. With keptHeight 3,
    // picture rows 0, 1 and 2 go to slot rows 2, 1 and 0.
    const uint32_t keptHeight = std::min(height, MaxHeight);
    std::lock_guard lock(mutex_);
    // Picture row r from the top goes to slot row keptHeight - 1 - r.
    for (uint32_t r = 0; r < keptHeight; ++r)
        std::memcpy(slot + RowBytes * (keptHeight - 1 - r), rows + stride * r,
                    size_t(keptWidth) * 3);
    return {keptWidth, keptHeight};
}
