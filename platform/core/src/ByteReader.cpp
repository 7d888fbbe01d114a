/*
 * A bounds-checked cursor over a run of bytes. The read methods and skip() go through take(),
 * which either hands out a pointer and advances or marks the overrun, and the readers turn its
 * refusal into an empty optional.
 */
#include "platform/ByteReader.h"

namespace platform {

bool ByteReader::take(size_t count, const uint8_t*& at) {
    // Comparing with what remains, instead of adding count to pos_, cannot overflow for a huge
    // count.
    if (count > remaining()) {
        overrun_ = true;
        // A short read uses up the rest: after a 4-byte read fails with 3 bytes left, a 1-byte
        // read fails too.
        pos_ = bytes_.size();
        return false;
    }
    at = bytes_.data() + pos_;
    pos_ += count;
    return true;
}

bool ByteReader::seek(size_t pos) {
    // The end itself is a valid position. Unlike a failed take(), a refused seek stays where it
    // was.
    if (pos > bytes_.size()) {
        overrun_ = true;
        return false;
    }
    pos_ = pos;
    return true;
}

bool ByteReader::skip(size_t count) {
    const uint8_t* at = nullptr;
    return take(count, at);
}

std::optional<uint8_t> ByteReader::readU8() {
    const uint8_t* at = nullptr;
    if (!take(1, at)) return std::nullopt;
    return at[0];
}

std::optional<uint16_t> ByteReader::readU16Le() {
    const uint8_t* at = nullptr;
    if (!take(2, at)) return std::nullopt;
    return loadU16Le(at);
}

std::optional<uint32_t> ByteReader::readU32Le() {
    const uint8_t* at = nullptr;
    if (!take(4, at)) return std::nullopt;
    return loadU32Le(at);
}

std::optional<uint64_t> ByteReader::readU64Le() {
    const uint8_t* at = nullptr;
    if (!take(8, at)) return std::nullopt;
    return uint64_t(loadU32Le(at)) | (uint64_t(loadU32Le(at + 4)) << 32);
}

std::optional<uint16_t> ByteReader::readU16Be() {
    const uint8_t* at = nullptr;
    if (!take(2, at)) return std::nullopt;
    return loadU16Be(at);
}

std::optional<uint32_t> ByteReader::readU32Be() {
    const uint8_t* at = nullptr;
    if (!take(4, at)) return std::nullopt;
    return loadU32Be(at);
}

std::optional<std::span<const uint8_t>> ByteReader::readBytes(size_t count) {
    const uint8_t* at = nullptr;
    if (!take(count, at)) return std::nullopt;
    return std::span<const uint8_t>(at, count);
}

std::optional<uint8_t> ByteReader::peek(size_t offset) const {
    // Looking past the end is no overrun, so overrun_ stays as it is.
    if (offset >= remaining()) return std::nullopt;
    return bytes_[pos_ + offset];
}

} // namespace platform
