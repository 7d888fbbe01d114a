#pragma once
// Where the bytes of a recording go when its ring gets another size limit: the kept part of
// the chain (from its oldest kept chunk up to the append position) is laid out again under the
// new limit with as little moving as possible. Plain arithmetic, no file access.
//
// An unwrapped part below the new limit keeps its positions; past a smaller one it moves to 24
// when the space there is free, else only what lies past the limit moves to 24. A
// wrapped part keeps the bytes it continued with at 24 and moves the stretch that ran up to
// the old limit so that it runs up to the new one; when that would move the stretch onto
// itself under a larger limit whose new space holds what continued at 24, that moves there
// instead. The target of a move lies outside the kept part's bytes, except when the limit
// changes by less than the stretch and no such way out exists (MoveOverlapsItself).
#include <cstdint>
#include <utility>
#include <vector>

namespace recorder {

class RingRelocation {
public:
    struct Move {
        uint64_t From;
        uint64_t To;
        uint64_t Length;
    };

    // keptStart: the stored position of the oldest kept chunk, in [24, oldLimit]; keptSize:
    // the bytes from there to the append position, at most newLimit - 24.
    RingRelocation(uint64_t oldLimit, uint64_t newLimit, uint64_t keptStart, uint64_t keptSize);
    // The kept part laid out unwrapped from newStart, which the caller chose (newStart +
    // keptSize at most newLimit).
    RingRelocation(uint64_t oldLimit, uint64_t newLimit, uint64_t keptStart, uint64_t keptSize,
                   uint64_t newStart);

    // Where a position stored under the old limit lies under the new one, in the form a write
    // leaves it (a position exactly at the new limit stays the limit); 0 for a position that is
    // not in the kept part, so it stays unreadable.
    uint64_t NewPosition(uint64_t stored) const;
    // Offset of a stored position from the kept start, along the old ring; above keptSize when
    // it is not in the kept part.
    uint64_t OffsetOf(uint64_t stored) const;
    // The stretches whose bytes move, each contiguous on both sides; at most one.
    const std::vector<Move>& Moves() const { return MovesNeeded; }
    // Whether a move's target covers its own source, so the bytes are not whole during it.
    bool MoveOverlapsItself() const;
    uint64_t GetKeptSize() const { return KeptSize; }
    // Whether any of the offsets [offset, offset + length) of the kept part moves.
    bool IsMoved(uint64_t offset, uint64_t length) const;

private:
    uint64_t OldPhysical(uint64_t offset) const;
    uint64_t NewPhysical(uint64_t offset) const;
    void PlanMoves();

    uint64_t OldLimit;
    uint64_t NewLimit;
    uint64_t OldArea;
    uint64_t PhysicalStart; // where the kept part's first byte lies under the old limit
    uint64_t KeptSize;
    uint64_t NewStart; // where it lies under the new limit
    std::vector<Move> MovesNeeded;
    std::vector<std::pair<uint64_t, uint64_t>> MovedOffsets;
};

} // namespace recorder
