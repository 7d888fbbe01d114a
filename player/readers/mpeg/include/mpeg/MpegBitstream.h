#pragma once
// Bit input of the MPEG decoder: the 2048-byte read buffer, the 32-bit bit window and, for pack
// streams, the packet layer that hands over only the payload of video stream 0xE0.
#include <algorithm>
#include <array>
#include <cstdint>

#include "mpeg/MpegDecoderHost.h"

namespace mpeg {

class MpegBitstream {
public:
    static constexpr int kReadBufferSize = 2048;

    MpegBitstream();

    // The input and the frame source's StreamResync flag; both outlive the reads.
    void Attach(MpegInput* input, std::uint8_t* streamResync);
    void SetSystemStream(bool systemStream) { systemStream_ = systemStream; }
    bool SystemStream() const { return systemStream_; }

    // InitBitBuffer: empties window and buffer, then fills the window.
    void InitBitBuffer();

    // ShowBits(n), 0 <= n <= 32: the next n bits, not consumed.
    std::uint32_t ShowBits(int n) const { return n <= 0 ? 0u : window_ >> (32 - n); }
    // The window itself, left-aligned (for table lookups).
    std::uint32_t Window() const { return window_; }
    std::uint32_t GetBits(int n) {
        const std::uint32_t v = ShowBits(n);
        FlushBits(n);
        return v;
    }
    std::uint32_t GetBit() { return GetBits(1); }

    void FlushBits(int n) {
        window_ = n >= 32 ? 0u : window_ << n;
        count_ -= n;
        if (*streamResync_ != 0) GetByte();
        if (count_ <= 24) {
            if (rd_ < kReadBufferSize - 4 && (!systemStream_ || rd_ < packetEnd_ - 4)) {
                do {
                    window_ |= std::uint32_t{buffer_[rd_++]} << (24 - count_);
                    count_ += 8;
                } while (count_ <= 24);
            } else {
                RefillSlow();
            }
        }
    }

    // GetBits32: the next 32 bits, for byte-aligned start codes.
    std::uint32_t GetBits32();
    // GetByte: the next byte of the read buffer (reloads after a StreamResync).
    std::uint32_t GetByte();
    // NextStartCode: byte-align, then skip bytes until the next 00 00 01.
    void NextStartCode();

    // True once the input returned less than a full buffer and no real byte is left unread.
    bool InputExhausted() const { return endOfInput_; }
    // Bytes read from the input that the decoder has not consumed yet (the buffer's rest and
    // the window's whole bytes).
    int UnconsumedBytes() const { return std::max(0, validEnd_ - rd_) + count_ / 8; }
    // Whether the next flush acts on a StreamResync (an MpegBitCursor must not run then).
    bool ResyncPending() const { return *streamResync_ != 0; }
    // Whether a StreamResync was taken since the last call.
    bool TakeResyncSeen() {
        const bool seen = resyncSeen_;
        resyncSeen_ = false;
        return seen;
    }

private:
    friend class MpegBitCursor;

    void RefillSlow();
    // NextStartCode's search with the window full and byte aligned: the offset (1 and more) of
    // the first 00 00 01 in the window and the rest of the read buffer or packet, or minus the
    // bytes that hold none.
    int StartCodeAhead() const;
    void FillReadBuffer();
    // Reads the next block into the buffer, padding a short read with zero bytes to a multiple
    // of 4 and then with sequence end codes.
    void ReadBlock();
    // The system layer (MpegSystemLayer.cpp).
    void NextPacket();
    int PacketByte();
    void EndOfProgramStream();

    std::array<std::uint8_t, kReadBufferSize> buffer_{};
    MpegInput* input_ = nullptr;
    std::uint8_t noResync_ = 0;
    std::uint8_t* streamResync_ = &noResync_;
    int rd_ = kReadBufferSize;        // read pointer into buffer_
    int packetEnd_ = kReadBufferSize; // end of the current packet's payload (pack streams)
    int validEnd_ = 0;                // bytes of buffer_ that came from the input
    bool endOfInput_ = false;         // the last read was short
    bool systemStream_ = false;
    bool resyncSeen_ = false;
    std::uint32_t window_ = 0;
    int count_ = 0;
};

} // namespace mpeg
