#pragma once
// The bit window of an MpegBitstream held in a 64-bit register for a run of symbols (one block's
// coefficients). A refill loads eight bytes at once and checks the bounds once; only within the
// last eight bytes of the read buffer (or of a pack stream's packet) does it go byte by byte, and
// only when fewer bits are left than the stream reader always holds does it hand over to the
// stream's own refill (next block of the input, next packet). Leaving the cursor puts the stream
// reader exactly where reading the same bits through it would have left it (Commit).
//
// Usable only while no StreamResync is pending: the stream reader acts on it at its next flush.
#include <bit>
#include <cstdint>
#include <cstring>

#include "mpeg/MpegBitstream.h"

namespace mpeg {

class MpegBitCursor {
public:
    explicit MpegBitCursor(MpegBitstream& bits) : bits_(bits), at_(Load(bits)), end_(EndOf(bits)) {}
    // Hands the position back to the stream reader; the cursor is not used after it. (Not a
    // destructor: one would keep the window in memory at every call that might throw.)
    void Commit() { Store(bits_, at_); }
    // A cursor for one run of symbols inside an outer one's run (a block inside a macroblock): a
    // local copy stays in registers where the outer cursor, passed by reference, would not.
    // ReturnTo hands the position back to the outer cursor.
    struct Nested {};
    MpegBitCursor(MpegBitCursor& outer, Nested)
        : bits_(outer.bits_), at_(outer.at_), end_(outer.end_) {}
    void ReturnTo(MpegBitCursor& outer) const {
        outer.at_ = at_;
        outer.end_ = end_;
    }
    MpegBitCursor(const MpegBitCursor&) = delete;
    MpegBitCursor& operator=(const MpegBitCursor&) = delete;

    // The reader's guarantee after every flush: at least this many bits in the window.
    static constexpr int kMinimumBits = 25;

    std::uint32_t Window() const { return static_cast<std::uint32_t>(at_.buf >> 32); }
    std::uint32_t ShowBits(int n) const { return n <= 0 ? 0u : Window() >> (32 - n); }
    // ShowBits for a constant 1 <= n <= 32, in one shift.
    template <int N>
    std::uint32_t Top() const {
        static_assert(N >= 1 && N <= 32);
        return static_cast<std::uint32_t>(at_.buf >> (64 - N));
    }
    // n <= 32.
    [[gnu::always_inline]] void FlushBits(int n) {
        at_.buf <<= n;
        at_.count -= n;
        Refill();
    }
    // FlushBits without the refill, for a symbol loop that refills once per two symbols: the
    // window then holds at least kMinimumBits - n bits (Count()). n <= 32.
    [[gnu::always_inline]] void Skip(int n) {
        at_.buf <<= n;
        at_.count -= n;
    }
    // GetBits without the refill, for a run of reads that refills once after it; 0 <= n <= 24,
    // so that a count of 0 needs no branch.
    [[gnu::always_inline]] std::uint32_t Take(int n) {
        const std::uint32_t v = static_cast<std::uint32_t>((at_.buf >> (63 - n)) >> 1);
        Skip(n);
        return v;
    }
    // Bits held in the window (at least kMinimumBits after every flush and refill).
    int Count() const { return at_.count; }
    [[gnu::always_inline]] std::uint32_t GetBit() { return GetBits(1); }
    // 1 <= n <= 24.
    [[gnu::always_inline]] std::uint32_t GetBits(int n) {
        const std::uint32_t v = static_cast<std::uint32_t>(at_.buf >> (64 - n));
        FlushBits(n);
        return v;
    }

    // Brings the window to at least kMinimumBits again (56 and more away from the end of the
    // read buffer or packet).
    [[gnu::always_inline]] void Refill() {
        if (at_.next + 8 <= end_) [[likely]] {
            // The bits below count come from the same bytes the next load reads again.
            at_.buf |= LoadBigEndian(bits_.buffer_.data() + at_.next) >> at_.count;
            // Whole bytes up to 56..63 bits: count + 8 x ((63 - count) >> 3) is count | 56.
            at_.next += 7 - (at_.count >> 3);
            at_.count |= 56;
        } else {
            at_ = RefillNearEnd(bits_, at_, end_);
            end_ = EndOf(bits_);
        }
    }

private:
    // Passed and returned by value (two registers) on the rare paths, so that it stays in
    // registers in the symbol loops.
    struct Position {
        std::uint64_t buf; // left-aligned; count bits valid
        int count;
        int next; // next byte of the read buffer
    };

    static std::uint64_t LoadBigEndian(const std::uint8_t* p) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
        return v;
    }

    [[gnu::noinline]] static Position RefillNearEnd(MpegBitstream& bits, Position at,
                                                    int end) noexcept {
        while (at.count < 56 && at.next < end) {
            at.buf |= std::uint64_t{bits.buffer_[static_cast<std::size_t>(at.next)]}
                      << (56 - at.count);
            ++at.next;
            at.count += 8;
        }
        if (at.count >= kMinimumBits) return at;
        Store(bits, at);
        bits.FlushBits(0);
        return Load(bits);
    }

    static Position Load(const MpegBitstream& bits) {
        return {std::uint64_t{bits.window_} << 32, bits.count_, bits.rd_};
    }
    // The first byte the cursor may not read itself: the end of the buffer or of the packet.
    static int EndOf(const MpegBitstream& bits) {
        const int end = MpegBitstream::kReadBufferSize;
        return bits.systemStream_ && bits.packetEnd_ < end ? bits.packetEnd_ : end;
    }

    // Gives back the whole bytes the stream reader would not have read yet: it stops refilling
    // at 25 to 32 bits.
    static void Store(MpegBitstream& bits, Position at) {
        int count = at.count;
        if (count > 32) count = kMinimumBits + (count - kMinimumBits) % 8;
        bits.rd_ = at.next - (at.count - count) / 8;
        bits.count_ = count;
        bits.window_ = static_cast<std::uint32_t>((at.buf >> 32) & ~(0xFFFFFFFFull >> count));
    }

    MpegBitstream& bits_;
    Position at_;
    int end_;
};

// Reads that serve the stream reader and a cursor alike. The stream reader refills at every
// flush; the cursor refills where RefillBits asks, so reads adding up to at most kMinimumBits
// bits may follow one flush or refill, and one RefillBits after them restores the guarantee.
[[gnu::always_inline]] inline void SkipBits(MpegBitCursor& bits, int n) { bits.Skip(n); }
[[gnu::always_inline]] inline void SkipBits(MpegBitstream& bits, int n) { bits.FlushBits(n); }
[[gnu::always_inline]] inline std::uint32_t TakeBits(MpegBitCursor& bits, int n) {
    return bits.Take(n);
}
[[gnu::always_inline]] inline std::uint32_t TakeBits(MpegBitstream& bits, int n) {
    return n > 0 ? bits.GetBits(n) : 0;
}
[[gnu::always_inline]] inline void RefillBits(MpegBitCursor& bits) { bits.Refill(); }
[[gnu::always_inline]] inline void RefillBits(MpegBitstream&) {}
[[gnu::always_inline]] inline int BitsHeld(const MpegBitCursor& bits) { return bits.Count(); }
[[gnu::always_inline]] inline int BitsHeld(const MpegBitstream&) { return 32; }
template <int N>
[[gnu::always_inline]] inline std::uint32_t TopBits(const MpegBitCursor& bits) {
    return bits.Top<N>();
}
template <int N>
[[gnu::always_inline]] inline std::uint32_t TopBits(const MpegBitstream& bits) {
    return bits.ShowBits(N);
}

} // namespace mpeg
