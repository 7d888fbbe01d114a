#pragma once
// Most-significant-bit-first reader over a byte buffer. Past the end it yields zero bits and
// sets a sticky flag, so a damaged stream can cost at most the bits asked for, never a read
// outside the buffer.
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class BitReader {
public:
    BitReader() = default;
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Up to 32 bits; zero bits past the end.
    uint32_t read(unsigned count);
    uint32_t peek(unsigned count) const;
    void skip(unsigned count);
    bool readBit() { return read(1) != 0; }
    void alignToByte() { bitPos_ = (bitPos_ + 7) & ~uint64_t(7); }

    uint64_t bitPosition() const { return bitPos_; }
    uint64_t bitsLeft() const;
    size_t bytePosition() const { return size_t(bitPos_ >> 3); }
    bool overrun() const { return bitPos_ > uint64_t(bytes_.size()) * 8; }

private:
    std::span<const uint8_t> bytes_;
    uint64_t bitPos_ = 0;
};

} // namespace platform
