/*
 * Feeds GetBits across word borders and finds the delimiters between units. loadAndGet refuses to
 * read a delimiter as data, so a caller has to step over it with ReadDelimiter, while
 * SeekDelimiter only moves up to one.
 */
#include "BitReader.h"

#include <algorithm>

namespace zunder {

namespace {
constexpr uint32_t DelimiterWord = 0xFFFFFFFFu;
}

void BitReader::InitBitReader(const uint8_t* data, uint32_t length) {
    data_ = data;
    buffer_ = 0;
    bitCount_ = 0;
    wordIndex_ = 0;
    // Up to 3 trailing bytes that fill no word are ignored.
    wordCount_ = length / 4;
}

bool BitReader::IsDelimiter(uint32_t index) const {
    return index < wordCount_ && index + 1 < wordCount_ && word(index) == DelimiterWord &&
           word(index + 1) != DelimiterWord;
}

uint32_t BitReader::NextDelimiter(uint32_t index) const {
    for (; index + 1 < wordCount_; ++index) {
        if (word(index) == DelimiterWord && word(index + 1) != DelimiterWord) return index;
    }
    return wordCount_;
}

DecodeError BitReader::loadAndGet(unsigned count, uint32_t& value) {
    if (wordIndex_ >= wordCount_) return DecodeError::EndOfData;
    if (IsDelimiter(wordIndex_)) return DecodeError::UnexpectedDelimiter;
    const uint32_t next = word(wordIndex_++);
    const unsigned fromNext = count - bitCount_;
    // With 3 bits buffered and count 8, 5 bits come from next and 27 stay buffered; the zero test
    // avoids an undefined shift by 32.
    const uint32_t head = bitCount_ == 0 ? 0 : (buffer_ >> (32 - bitCount_)) << fromNext;
    value = head | (next >> (32 - fromNext));
    buffer_ = next << fromNext;
    bitCount_ = 32 - fromNext;
    return DecodeError::None;
}

bool BitReader::ReadDelimiter() {
    buffer_ = 0;
    bitCount_ = 0;
    if (!IsDelimiter(wordIndex_)) return false;
    ++wordIndex_;
    return true;
}

void BitReader::SeekDelimiter() {
    buffer_ = 0;
    bitCount_ = 0;
    wordIndex_ = std::max(wordIndex_, NextDelimiter(wordIndex_));
}

} // namespace zunder
