// Read buffer and bit window of the MPEG decoder.
#include "MpegBitstream.h"

#include <algorithm>

namespace mpeg {

MpegBitstream::MpegBitstream() = default;

void MpegBitstream::Attach(MpegInput* input, std::uint8_t* streamResync) {
    input_ = input;
    streamResync_ = streamResync != nullptr ? streamResync : &noResync_;
}

void MpegBitstream::InitBitBuffer() {
    rd_ = kReadBufferSize;
    packetEnd_ = kReadBufferSize;
    validEnd_ = 0;
    endOfInput_ = false;
    count_ = 0;
    window_ = 0;
    FlushBits(0);
}

void MpegBitstream::ReadBlock() {
    std::size_t got = input_ != nullptr ? input_->Read(buffer_.data(), kReadBufferSize) : 0;
    got = std::min<std::size_t>(got, kReadBufferSize);
    validEnd_ = static_cast<int>(got);
    endOfInput_ = got < static_cast<std::size_t>(kReadBufferSize);
    if (!endOfInput_) return;
    std::size_t level = got;
    while ((level & 3) != 0) buffer_[level++] = 0;
    while (level < static_cast<std::size_t>(kReadBufferSize)) {
        buffer_[level++] = 0x00;
        buffer_[level++] = 0x00;
        buffer_[level++] = 0x01;
        buffer_[level++] = 0xB7;
    }
}

void MpegBitstream::FillReadBuffer() {
    ReadBlock();
    rd_ = 0;
    if (systemStream_) packetEnd_ -= kReadBufferSize;
}

std::uint32_t MpegBitstream::GetByte() {
    if (*streamResync_ != 0) {
        // Drop the rest of the old buffer and go on at the same offset in the next 2048 bytes
        // from the new file position; the next start code resynchronises the decoder.
        rd_ += kReadBufferSize;
        *streamResync_ = 0;
        resyncSeen_ = true;
    }
    while (rd_ >= kReadBufferSize) {
        ReadBlock();
        rd_ -= kReadBufferSize;
        packetEnd_ -= kReadBufferSize;
    }
    return buffer_[rd_++];
}

void MpegBitstream::RefillSlow() {
    if (systemStream_ && rd_ >= packetEnd_ - 4) {
        do {
            if (rd_ >= packetEnd_) NextPacket();
            window_ |= GetByte() << (24 - count_);
            count_ += 8;
        } while (count_ <= 24);
    } else {
        do {
            if (rd_ >= kReadBufferSize) FillReadBuffer();
            window_ |= std::uint32_t{buffer_[rd_++]} << (24 - count_);
            count_ += 8;
        } while (count_ <= 24);
    }
}

std::uint32_t MpegBitstream::GetBits32() {
    const std::uint32_t value = window_;
    window_ = 0;
    count_ -= 32;
    if (systemStream_ && rd_ >= packetEnd_ - 4) {
        while (count_ <= 24) {
            if (rd_ >= packetEnd_) NextPacket();
            window_ |= GetByte() << (24 - count_);
            count_ += 8;
        }
    } else {
        while (count_ <= 24) {
            if (rd_ >= kReadBufferSize) FillReadBuffer();
            window_ |= std::uint32_t{buffer_[rd_++]} << (24 - count_);
            count_ += 8;
        }
    }
    return value;
}

void MpegBitstream::NextStartCode() {
    FlushBits(count_ & 7);
    // Four zero bytes in the window (stuffing) cannot hold a start code in their first two.
    while (ShowBits(24) != 0x01) FlushBits(window_ == 0 ? 16 : 8);
}

}  // namespace mpeg
