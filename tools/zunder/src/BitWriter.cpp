/*
 * Collects bits in a 64-bit accumulator and moves each full 32-bit word to a list, which is
 * finally serialised low byte first.
 */
#include "BitWriter.h"

namespace zunder::enc {

void BitWriter::put(uint32_t value, unsigned count) {
    if (count == 0) return;
    // A 32-bit shift by 32 is undefined, so a full-width value skips the mask.
    const uint64_t bits = count == 32 ? value : (value & ((uint32_t(1) << count) - 1));
    current_ = (current_ << count) | bits;
    bitCount_ += count;
    if (bitCount_ >= 32) {
        bitCount_ -= 32;
        words_.push_back(uint32_t(current_ >> bitCount_));
        // Dropping the emitted bits leaves at most 31 pending, so the next shift by up to 32 fits
        // in 64 bits.
        current_ &= (uint64_t(1) << bitCount_) - 1;
    }
}

void BitWriter::alignToWord() {
    if (bitCount_ != 0) put(0, 32 - bitCount_);
}

void BitWriter::putWord(uint32_t word) {
    alignToWord();
    words_.push_back(word);
}

std::vector<uint32_t> BitWriter::words() const {
    std::vector<uint32_t> out = words_;
    // Pads a copy, so writing can continue afterwards.
    if (bitCount_ != 0) out.push_back(uint32_t(current_ << (32 - bitCount_)));
    return out;
}

std::vector<uint8_t> BitWriter::bytes() const { return wordsToBytes(words()); }

std::vector<uint8_t> wordsToBytes(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out;
    out.reserve(words.size() * 4);
    for (uint32_t w : words) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
        out.push_back(uint8_t(w >> 16));
        out.push_back(uint8_t(w >> 24));
    }
    return out;
}

} // namespace zunder::enc
