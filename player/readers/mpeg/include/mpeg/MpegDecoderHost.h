#pragma once
// What the MPEG decoder needs from the frame source that drives it: the fields it writes
// (FrameWidth, FrameHeight, BitRate), the StreamResync flag it clears, the VBI time-stamp reader
// that may change Channel, and the picture slot it stores into.
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace mpeg {

// A luma plane handed to ParseImageVbi: top-down rows of `stride` bytes, `width` samples used.
struct LumaPlane {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int stride = 0;
    int rows = 0;
};

// Slot geometry of ChannelFrameBuffers: 720 x 576 pixels of 3 bytes, rows bottom-up.
inline constexpr int kSlotWidth = 720;
inline constexpr int kSlotRows = 576;
inline constexpr int kSlotRowBytes = kSlotWidth * 3;
inline constexpr std::size_t kSlotBytes = std::size_t{kSlotRowBytes} * kSlotRows;

class MpegDecoderHost {
public:
    virtual ~MpegDecoderHost() = default;
    // FrameWidth / FrameHeight of the current frame source.
    virtual void SetFrameSize(std::uint32_t frameWidth, std::uint32_t frameHeight) = 0;
    // BitRate of the current frame source.
    virtual void SetBitRate(std::uint32_t bitRate) = 0;
    // StreamResync of the current frame source: set by it after repositioning, cleared here.
    virtual std::uint8_t& StreamResync() = 0;
    // ParseImageVbi of the current frame source (may change Channel).
    virtual bool ParseImageVbi(const LumaPlane& luma, int rowOrder) = 0;
    virtual int Channel() const = 0;
    virtual int CropTop() const = 0;
    // The ChannelFrameBuffers slot of a channel (kSlotBytes bytes), or nullptr when there is none.
    virtual std::uint8_t* FrameSlot(int channel) = 0;
    // Held while a slot is written, so that the display never paints half a picture.
    virtual std::mutex* SlotMutex() { return nullptr; }
    // A picture or field was stored into the slot of channel.
    virtual void PictureStored(int /*channel*/) {}
};

// A host without a frame source, for tools, benchmarks and fuzzing: keeps what the decoder
// writes, reads no time stamps and stores into `slot` (kSlotBytes, channel 0) when one is given.
class MpegDetachedHost final : public MpegDecoderHost {
public:
    explicit MpegDetachedHost(std::uint8_t* slot = nullptr) : slot_(slot) {}
    void SetFrameSize(std::uint32_t width, std::uint32_t height) override {
        frameWidth = width;
        frameHeight = height;
    }
    void SetBitRate(std::uint32_t rate) override { bitRate = rate; }
    std::uint8_t& StreamResync() override { return streamResync; }
    bool ParseImageVbi(const LumaPlane&, int) override { return false; }
    int Channel() const override { return 0; }
    int CropTop() const override { return 0; }
    std::uint8_t* FrameSlot(int channel) override { return channel == 0 ? slot_ : nullptr; }

    std::uint32_t frameWidth = 0;
    std::uint32_t frameHeight = 0;
    std::uint32_t bitRate = 0;
    std::uint8_t streamResync = 0;

private:
    std::uint8_t* slot_;
};

// The stream the decoder reads: the frame source's open file.
class MpegInput {
public:
    virtual ~MpegInput() = default;
    // Reads up to `size` bytes at the current position; 0 at the end (a read error counts as 0).
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t size) = 0;
};

} // namespace mpeg
