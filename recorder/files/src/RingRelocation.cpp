#include "recorder/RingRelocation.h"

#include "recorder/RING_HEADER.h"

#include <algorithm>
#include <limits>

namespace recorder {

RingRelocation::RingRelocation(uint64_t oldLimit, uint64_t newLimit, uint64_t keptStart,
                               uint64_t keptSize)
    : OldLimit(oldLimit), NewLimit(newLimit), OldArea(oldLimit - kRingHeaderSize),
      // A position exactly at the limit is the byte at 24.
      PhysicalStart(keptStart == oldLimit ? kRingHeaderSize : keptStart), KeptSize(keptSize) {
    if (PhysicalStart + KeptSize > OldLimit) {
        // Wrapped: the stretch up to the old limit moves to end at the new one, unless that
        // would move it onto itself while the new space holds what continued at 24: then
        // that moves there instead, and the chain no longer wraps.
        const uint64_t stretch = OldLimit - PhysicalStart;
        const bool ontoItself = NewLimit < OldLimit + stretch;
        NewStart =
            ontoItself && PhysicalStart + KeptSize <= NewLimit ? PhysicalStart : NewLimit - stretch;
    } else if (PhysicalStart + KeptSize <= NewLimit) {
        NewStart = PhysicalStart; // unwrapped and below the new limit: stays
    } else {
        // Past a smaller limit: all of it to 24 when that is free, so every header that
        // changes is a new copy and the old one stays whole until the new ring header is
        // written; else it wraps at the new limit.
        const bool roomAt24 = kRingHeaderSize + KeptSize <= PhysicalStart;
        NewStart = roomAt24 || PhysicalStart >= NewLimit ? kRingHeaderSize : PhysicalStart;
    }
    PlanMoves();
}

RingRelocation::RingRelocation(uint64_t oldLimit, uint64_t newLimit, uint64_t keptStart,
                               uint64_t keptSize, uint64_t newStart)
    : OldLimit(oldLimit), NewLimit(newLimit), OldArea(oldLimit - kRingHeaderSize),
      PhysicalStart(keptStart == oldLimit ? kRingHeaderSize : keptStart), KeptSize(keptSize),
      NewStart(newStart) {
    PlanMoves();
}

uint64_t RingRelocation::OffsetOf(uint64_t stored) const {
    if (stored < kRingHeaderSize || stored > OldLimit) return std::numeric_limits<uint64_t>::max();
    const uint64_t physical = stored == OldLimit ? kRingHeaderSize : stored;
    return physical >= PhysicalStart ? physical - PhysicalStart
                                     : physical + OldArea - PhysicalStart;
}

uint64_t RingRelocation::NewPosition(uint64_t stored) const {
    const uint64_t offset = OffsetOf(stored);
    if (offset > KeptSize) return 0;
    const uint64_t linear = NewStart + offset;
    return linear <= NewLimit ? linear : linear - (NewLimit - kRingHeaderSize);
}

uint64_t RingRelocation::OldPhysical(uint64_t offset) const {
    const uint64_t linear = PhysicalStart + offset;
    return linear < OldLimit ? linear : linear - (OldLimit - kRingHeaderSize);
}

uint64_t RingRelocation::NewPhysical(uint64_t offset) const {
    const uint64_t linear = NewStart + offset;
    return linear < NewLimit ? linear : linear - (NewLimit - kRingHeaderSize);
}

void RingRelocation::PlanMoves() {
    // Cut the kept part where either ring wraps; each piece is contiguous on both sides.
    std::vector<uint64_t> cuts = {0, KeptSize};
    if (OldLimit - PhysicalStart < KeptSize) cuts.push_back(OldLimit - PhysicalStart);
    if (NewLimit - NewStart < KeptSize) cuts.push_back(NewLimit - NewStart);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const uint64_t from = OldPhysical(cuts[i]);
        const uint64_t to = NewPhysical(cuts[i]);
        if (from == to) continue;
        MovesNeeded.push_back({from, to, cuts[i + 1] - cuts[i]});
        MovedOffsets.emplace_back(cuts[i], cuts[i + 1]);
    }
}

bool RingRelocation::MoveOverlapsItself() const {
    return std::any_of(MovesNeeded.begin(), MovesNeeded.end(), [](const Move& move) {
        return move.From < move.To + move.Length && move.To < move.From + move.Length;
    });
}

bool RingRelocation::IsMoved(uint64_t offset, uint64_t length) const {
    return std::any_of(MovedOffsets.begin(), MovedOffsets.end(), [&](const auto& range) {
        return offset < range.second && range.first < offset + length;
    });
}

} // namespace recorder
