/*
 * Reads bit fields, highest bit first, from a run of bytes. peek() leaves the position alone,
 * while read() and skip() move it without a bound; past the end the bits read as zero, so callers
 * check bitsLeft() to notice.
 */
#include "platform/BitReader.h"

namespace platform {

uint32_t BitReader::peek(unsigned count) const {
    if (count == 0) return 0;
    uint64_t window = 0;
    // Gather the 5 bytes that can hold any 32-bit field, zero past the end.
    uint64_t byteIndex = bitPos_ >> 3;
    for (int i = 0; i < 5; ++i) {
        uint64_t idx = byteIndex + uint64_t(i);
        window = (window << 8) | (idx < bytes_.size() ? bytes_[idx] : 0u);
    }
    // Count may be at most 32. At bit 13 with count 6 the shift is 40 - 5 - 6 = 29, which leaves
    // bits 13 to 18 lowest.
    const unsigned shift = 40 - unsigned(bitPos_ & 7) - count;
    return uint32_t((window >> shift) & ((uint64_t(1) << count) - 1));
}

uint32_t BitReader::read(unsigned count) {
    uint32_t value = peek(count);
    bitPos_ += count;
    return value;
}

void BitReader::skip(unsigned count) { bitPos_ += count; }

uint64_t BitReader::bitsLeft() const {
    const uint64_t total = uint64_t(bytes_.size()) * 8;
    return bitPos_ >= total ? 0 : total - bitPos_;
}

} // namespace platform
