/*
 * Both classes feed the decoder through MpegInput::Read, each call continuing where the last one
 * stopped, and a count below the size asked for marks the end of the input. Neither owns its
 * source, so the FILE or the bytes must outlive the reads.
 */
#pragma once
// Inputs for the decoder: a stdio file (the frame source's) and a byte range in memory.
#include <cstdio>
#include <cstring>
#include <span>

#include "mpeg/MpegDecoderHost.h"

namespace mpeg {

class MpegFileInput final : public MpegInput {
public:
    explicit MpegFileInput(std::FILE* file = nullptr) : file_(file) {}
    void SetFile(std::FILE* file) { file_ = file; }
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
        if (file_ == nullptr) return 0;
        return std::fread(buffer, 1, size, file_);
    }

private:
    std::FILE* file_;
};

class MpegMemoryInput final : public MpegInput {
public:
    explicit MpegMemoryInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
        // position_ never passes bytes_.size(), because Seek clamps it too, so this subtraction
        // cannot wrap around.
        const std::size_t n = std::min(size, bytes_.size() - position_);
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    std::size_t Position() const { return position_; }
    void Seek(std::size_t position) { position_ = std::min(position, bytes_.size()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace mpeg
