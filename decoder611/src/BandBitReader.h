#pragma once
// The coefficient loops' view of a BitReader for one band: up to 64 bits in a local window,
// refilled a word at a time, never past the band's end. The end, the next delimiter or the end
// of the data, is found once when the band starts, so a refill tests one index. It reads exactly
// what the word-at-a-time reader reads and fails where it fails; when it goes, the reader is left
// where that reader would be (the words still whole in the window are handed back).
#include "BitReader.h"

#include <cstdint>

namespace zunder {

class BandBitReader {
public:
    explicit BandBitReader(BitReader& reader)
        : reader_(reader), data_(reader.data_), index_(reader.wordIndex_),
          end_(reader.NextDelimiter(reader.wordIndex_)), window_(uint64_t(reader.buffer_) << 32),
          bits_(reader.bitCount_) {}
    ~BandBitReader() {
        while (bits_ >= 32) {
            --index_;
            bits_ -= 32;
        }
        reader_.buffer_ = bits_ == 0 ? 0 : uint32_t(window_ >> 32) & ~(UINT32_MAX >> bits_);
        reader_.bitCount_ = bits_;
        reader_.wordIndex_ = index_;
    }
    BandBitReader(const BandBitReader&) = delete;
    BandBitReader& operator=(const BandBitReader&) = delete;

    // Tops the window up to more than 32 bits if a word is left before the band's end.
    void fill() {
        if (bits_ <= 32 && index_ < end_) {
            window_ |= uint64_t(platform::loadU32Le(data_ + size_t(index_++) * 4)) << (32 - bits_);
            bits_ += 32;
        }
    }
    // The unread bits, left-aligned, zeros after them; bits() of them can be read.
    uint64_t window() const { return window_; }
    unsigned bits() const { return bits_; }
    // Drops count <= bits() bits.
    void consume(unsigned count) {
        window_ <<= count;
        bits_ -= count;
    }
    // Why the band ran out of bits.
    DecodeError stopped() const {
        return index_ >= reader_.wordCount_ ? DecodeError::EndOfData
                                            : DecodeError::UnexpectedDelimiter;
    }

    // 1 <= count <= 16. On an error value is left alone.
    DecodeError GetBits(unsigned count, uint32_t& value) {
        if (bits_ < count) {
            fill();
            if (bits_ < count) return stopped();
        }
        value = uint32_t(window_ >> (64 - count));
        consume(count);
        return DecodeError::None;
    }
    DecodeError SkipBits(unsigned count) {
        uint32_t ignored = 0;
        return GetBits(count, ignored);
    }
    // The next 32 bits as far as they can be read, then zeros.
    uint32_t peek32() {
        fill();
        return uint32_t(window_ >> 32);
    }

private:
    BitReader& reader_;
    const uint8_t* data_;
    uint32_t index_;
    uint32_t end_;    // the first word of the band's data not to be read
    uint64_t window_; // unread bits, left-aligned; the bits below them are 0
    unsigned bits_;
};

} // namespace zunder
