#pragma once
// Writes bits most significant first into 32-bit words stored little-endian: the exact mirror
// of the decoder's bit reader.
#include <cstdint>
#include <vector>

namespace zunder::enc {

class BitWriter {
public:
    // count 0-32; value's low count bits.
    void put(uint32_t value, unsigned count);
    // Pads the current word with zero bits.
    void alignToWord();
    // A whole word at a word boundary (pads first).
    void putWord(uint32_t word);

    uint64_t bitPosition() const { return uint64_t(words_.size()) * 32 + bitCount_; }
    // The finished words (a partly filled word is padded).
    std::vector<uint32_t> words() const;
    // Words as the bytes of a frame.
    std::vector<uint8_t> bytes() const;

private:
    std::vector<uint32_t> words_;
    uint64_t current_ = 0;  // pending bits, right-aligned
    unsigned bitCount_ = 0; // 0-31
};

// Bytes of little-endian words.
std::vector<uint8_t> wordsToBytes(const std::vector<uint32_t>& words);

} // namespace zunder::enc
