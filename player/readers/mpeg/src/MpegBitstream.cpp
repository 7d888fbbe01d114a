// Read buffer and bit window of the MPEG decoder.
#include "mpeg/MpegBitstream.h"

#include <algorithm>
#include <cstring>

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

int MpegBitstream::StartCodeAhead() const {
    const int limit = systemStream_ ? std::min(packetEnd_, kReadBufferSize) : kReadBufferSize;
    // The next bytes: the window's four, then buffer_[rd_, limit) (the rest of the read buffer,
    // or of the packet's payload in it). Offsets 1 to 3 involve the window.
    const std::uint32_t w = window_;
    if ((w & 0xFFFFFF) == 0x01) return 1;
    if ((w & 0xFFFF) == 0 && buffer_[rd_] == 0x01) return 2;
    if ((w & 0xFF) == 0 && buffer_[rd_] == 0 && buffer_[rd_ + 1] == 0x01) return 3;
    const std::uint8_t* const begin = buffer_.data() + rd_;
    const std::uint8_t* const end = buffer_.data() + limit;
    for (const std::uint8_t* p = begin + 2; p < end;) {
        p = static_cast<const std::uint8_t*>(
            std::memchr(p, 0x01, static_cast<std::size_t>(end - p)));
        if (p == nullptr) break;
        if (p[-1] == 0 && p[-2] == 0) return 4 + static_cast<int>(p - 2 - begin);
        ++p;
    }
    // None that ends in these bytes: all but the last two can go (a code may start there).
    return -(4 + (limit - rd_) - 2);
}

void MpegBitstream::NextStartCode() {
    FlushBits(count_ & 7);
    while (ShowBits(24) != 0x01) {
        const int limit = systemStream_ ? std::min(packetEnd_, kReadBufferSize) : kReadBufferSize;
        if (*streamResync_ != 0 || count_ != 32 || limit - rd_ < 8) {
            // Four zero bytes in the window (stuffing) cannot hold a start code in their first two.
            FlushBits(window_ == 0 ? 16 : 8);
            continue;
        }
        // A search of the read buffer instead of a byte at a time through the window: skipping
        // the bytes before the first 00 00 01 leaves the reader where the byte steps would.
        const int ahead = StartCodeAhead();
        const int skip = ahead < 0 ? -ahead : ahead;
        if (skip <= 3) {
            FlushBits(8 * skip);
        } else {
            rd_ += skip - 4;
            count_ = 0;
            window_ = 0;
            FlushBits(0);
        }
    }
}

} // namespace mpeg
