#pragma once
// Checked reading of outside bytes: every getter stops at the end and reports failure, so a
// damaged length can never move a read outside the buffer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t position() const { return pos_; }
    size_t size() const { return bytes_.size(); }
    size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }
    // Set once any read or skip ran past the end; sticky.
    bool overrun() const { return overrun_; }

    bool seek(size_t pos);
    bool skip(size_t count);

    std::optional<uint8_t> readU8();
    std::optional<uint16_t> readU16Le();
    std::optional<uint32_t> readU32Le();
    std::optional<uint64_t> readU64Le();
    std::optional<uint16_t> readU16Be();
    std::optional<uint32_t> readU32Be();
    // A view of the next count bytes, or nothing when fewer remain.
    std::optional<std::span<const uint8_t>> readBytes(size_t count);
    // Byte at pos + offset without moving, or nothing past the end.
    std::optional<uint8_t> peek(size_t offset = 0) const;

private:
    bool take(size_t count, const uint8_t*& at);

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool overrun_ = false;
};

// Unchecked little-endian loads for code that has already checked the length once.
inline uint16_t loadU16Le(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t loadU32Le(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t loadU16Be(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t loadU32Be(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void storeU16Le(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void storeU32Le(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void storeU16Be(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void storeU32Be(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace platform
