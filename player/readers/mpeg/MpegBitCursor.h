#pragma once
// The bit window of an MpegBitstream held in a 64-bit register for a run of symbols (one block's
// coefficients). A refill loads eight bytes at once and checks the bounds once; only within the
// last eight bytes of the read buffer (or of a pack stream's packet) does it go byte by byte, and
// only when fewer bits are left than the stream reader always holds does it hand over to the
// stream's own refill (next block of the input, next packet). Leaving the cursor puts the stream
// reader exactly where reading the same bits through it would have left it.
//
// Usable only while no StreamResync is pending: the stream reader acts on it at its next flush.
#include <bit>
#include <cstdint>
#include <cstring>

#include "MpegBitstream.h"

namespace mpeg {

class MpegBitCursor {
public:
    explicit MpegBitCursor(MpegBitstream& bits) : bits_(bits), at_(Load(bits)) {}
    ~MpegBitCursor() { Store(bits_, at_); }
    MpegBitCursor(const MpegBitCursor&) = delete;
    MpegBitCursor& operator=(const MpegBitCursor&) = delete;

    // The reader's guarantee after every flush: at least this many bits in the window.
    static constexpr int kMinimumBits = 25;

    std::uint32_t Window() const { return static_cast<std::uint32_t>(at_.buf >> 32); }
    std::uint32_t ShowBits(int n) const { return n <= 0 ? 0u : Window() >> (32 - n); }
    // n <= 32.
    void FlushBits(int n) {
        at_.buf <<= n;
        at_.count -= n;
        Refill();
    }
    // 1 <= n <= 24.
    std::uint32_t GetBits(int n) {
        const std::uint32_t v = static_cast<std::uint32_t>(at_.buf >> (64 - n));
        FlushBits(n);
        return v;
    }

private:
    // Passed by value to the rare paths, so that it stays in registers in the symbol loops.
    struct Position {
        std::uint64_t buf;  // left-aligned; count bits valid
        int count;
        int next;  // next byte of the read buffer
        int end;   // first byte the cursor may not read itself
    };

    static std::uint64_t LoadBigEndian(const std::uint8_t* p) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
        return v;
    }

    void Refill() {
        if (at_.next + 8 <= at_.end) [[likely]] {
            // The bits below count come from the same bytes the next load reads again.
            at_.buf |= LoadBigEndian(bits_.buffer_.data() + at_.next) >> at_.count;
            const int bytes = (63 - at_.count) >> 3;
            at_.next += bytes;
            at_.count += bytes * 8;
        } else {
            at_ = RefillNearEnd(bits_, at_);
        }
    }

    [[gnu::noinline]] static Position RefillNearEnd(MpegBitstream& bits, Position at) {
        while (at.count <= 56 && at.next < at.end) {
            at.buf |= std::uint64_t{bits.buffer_[static_cast<std::size_t>(at.next)]} << (56 - at.count);
            ++at.next;
            at.count += 8;
        }
        if (at.count >= kMinimumBits) return at;
        Store(bits, at);
        bits.FlushBits(0);
        return Load(bits);
    }

    static Position Load(const MpegBitstream& bits) {
        Position at{std::uint64_t{bits.window_} << 32, bits.count_, bits.rd_, MpegBitstream::kReadBufferSize};
        if (bits.systemStream_ && bits.packetEnd_ < at.end) at.end = bits.packetEnd_;
        return at;
    }

    // Gives back the whole bytes the stream reader would not have read yet: it stops refilling
    // at 25 to 32 bits.
    static void Store(MpegBitstream& bits, const Position& at) {
        int count = at.count;
        if (count > 32) count = kMinimumBits + (count - kMinimumBits) % 8;
        bits.rd_ = at.next - (at.count - count) / 8;
        bits.count_ = count;
        bits.window_ = static_cast<std::uint32_t>((at.buf >> 32) & ~(0xFFFFFFFFull >> count));
    }

    MpegBitstream& bits_;
    Position at_;
};

}  // namespace mpeg
