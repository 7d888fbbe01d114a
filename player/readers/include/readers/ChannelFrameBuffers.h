#pragma once
// The 16 picture slots of the player, one per channel: up to 720 x 576 pixels of 3 bytes (blue,
// green, red), rows bottom-up, always 2,160 bytes per row. Frame sources write the slot of the
// frame's channel; the display reads them. Writers and readers hold Mutex() while they touch a
// slot, so a picture is never painted half-written.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class ChannelFrameBuffers {
public:
    static constexpr int SlotCount = 16;
    static constexpr uint32_t MaxWidth = 720;
    static constexpr uint32_t MaxHeight = 576;
    static constexpr size_t RowBytes = MaxWidth * 3;
    static constexpr size_t SlotBytes = RowBytes * MaxHeight;

    struct PictureSize {
        uint32_t width = 0;
        uint32_t height = 0;
    };

    ChannelFrameBuffers();

    // Null for a channel outside 0-15.
    uint8_t* Slot(int channel);
    const uint8_t* Slot(int channel) const;
    std::mutex& Mutex() { return mutex_; }

    // Copy a 24-bit picture into the channel's slot, clipped to 720 x 576 (the top rows and left
    // columns are kept); rows the picture does not cover keep what they held. Returns the size
    // written, {0, 0} for a bad channel or an empty picture.
    PictureSize WriteBottomUp(int channel, const uint8_t* rows, uint32_t width, uint32_t height,
                              size_t stride);
    PictureSize WriteTopDown(int channel, const uint8_t* rows, uint32_t width, uint32_t height,
                             size_t stride);

private:
    std::vector<uint8_t> pixels_;
    std::mutex mutex_;
};
