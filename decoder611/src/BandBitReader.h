#pragma once
// The coefficient loops' view of a BitReader: up to 64 bits in a local window, refilled a word at
// a time, never past a delimiter or the end of the data. It reads exactly what the word-at-a-time
// reader reads and fails where it fails; when it goes, the reader is left where that reader would
// be (the words still whole in the window are handed back).
#include "BitReader.h"

#include <cstdint>

namespace zunder {

class BandBitReader {
public:
    explicit BandBitReader(BitReader& reader)
        : reader_(reader),
          index_(reader.wordIndex_),
          window_(uint64_t(reader.buffer_) << 32),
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

    // 1 <= count <= 16. On an error value is left alone.
    DecodeError GetBits(unsigned count, uint32_t& value) {
        if (bits_ < count && !refill(count)) return stopped();
        value = uint32_t(window_ >> (64 - count));
        window_ <<= count;
        bits_ -= count;
        return DecodeError::None;
    }
    DecodeError SkipBits(unsigned count) {
        if (bits_ < count && !refill(count)) return stopped();
        window_ <<= count;
        bits_ -= count;
        return DecodeError::None;
    }
    // The next 32 bits as far as they can be read, then zeros: a code decoded from them is the
    // word-at-a-time reader's whenever the following SkipBits succeeds.
    uint32_t peek32() {
        if (bits_ < 32) refill(32);
        return uint32_t(window_ >> 32);
    }

private:
    // Appends words while fewer than 33 bits are buffered; false if still fewer than need.
    bool refill(unsigned need) {
        while (bits_ <= 32 && index_ < reader_.wordCount_ && !reader_.IsDelimiter(index_)) {
            window_ |= uint64_t(reader_.word(index_++)) << (32 - bits_);
            bits_ += 32;
        }
        return bits_ >= need;
    }
    DecodeError stopped() const {
        return index_ >= reader_.wordCount_ ? DecodeError::EndOfData : DecodeError::UnexpectedDelimiter;
    }

    BitReader& reader_;
    uint32_t index_;
    uint64_t window_;  // unread bits, left-aligned; the bits below them are 0
    unsigned bits_;
};

} // namespace zunder
