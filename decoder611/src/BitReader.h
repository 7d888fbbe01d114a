#pragma once
// The band decoder's bit reader: 32-bit little-endian words read from bit 31 down, delimiter
// words (0xFFFFFFFF) between units. Errors are returned, never thrown; nothing is read outside
// the words of the frame.
#include "platform/ByteReader.h"

#include <cstddef>
#include <cstdint>

namespace zunder {

// Error codes of band decoding; the numbers are those of the message table.
enum class DecodeError : int32_t {
    None = 0,
    UnexpectedDelimiter = 2,
    MissingDelimiter = 3,
    EndOfData = 4,
    ModellerError = 5,
    BadBlockHeader = 6,
};

class BitReader {
public:
    void InitBitReader(const uint8_t* data, uint32_t length);

    // 1 <= count <= 16. On an error value is left alone.
    DecodeError GetBits(unsigned count, uint32_t& value) {
        if (count <= bitCount_) {
            value = buffer_ >> (32 - count);
            buffer_ <<= count;
            bitCount_ -= count;
            return DecodeError::None;
        }
        return loadAndGet(count, value);
    }
    DecodeError SkipBits(unsigned count) {
        uint32_t ignored = 0;
        return GetBits(count, ignored);
    }
    // The next 32 bits: the buffered bits, then the top bits of the next word (0 past the end).
    // Never an error; the following SkipBits reports one.
    uint32_t peek32() const {
        const uint32_t next = wordIndex_ < wordCount_ ? word(wordIndex_) : 0;
        return buffer_ | (next >> bitCount_);
    }
    // Drops the buffered bits; steps over a delimiter at the next word and reports it.
    bool ReadDelimiter();
    // Drops the buffered bits and moves to the next delimiter (not consumed) or the end.
    void SeekDelimiter();
    // 0xFFFFFFFF at index, with a following word that is not 0xFFFFFFFF.
    bool IsDelimiter(uint32_t index) const;
    // The first delimiter at or after index, or the word count.
    uint32_t NextDelimiter(uint32_t index) const;

    bool wordsLeft() const { return wordIndex_ < wordCount_; }
    uint32_t wordIndex() const { return wordIndex_; }
    unsigned bitCount() const { return bitCount_; }

    // Band headers read since the stream header; -1 right after it.
    int32_t bandHeaderCounter = -1;

private:
    friend class BandBitReader;
    uint32_t word(uint32_t index) const { return platform::loadU32Le(data_ + size_t(index) * 4); }
    DecodeError loadAndGet(unsigned count, uint32_t& value);

    const uint8_t* data_ = nullptr;
    uint32_t buffer_ = 0;   // unread bits, left-aligned; the bits below them are 0
    unsigned bitCount_ = 0; // 0-31 between calls
    uint32_t wordIndex_ = 0;
    uint32_t wordCount_ = 0;
};

} // namespace zunder
