#include "HuffmanTable.h"

#include <algorithm>

namespace zunder {

void HuffmanTable::Build(const HuffmanSpec& spec) {
    BuildCanonicalCodes(spec);
    BuildLookup();
}

// The first code of the shortest length is all zeros; codes of one length count up; the next
// length continues with the following code shifted left, also across lengths without codes.
void HuffmanTable::BuildCanonicalCodes(const HuffmanSpec& spec) {
    codeCount_ = 0;
    uint32_t code = 0;
    size_t next = 0;
    for (unsigned length = 1; length <= 16; ++length) {
        for (unsigned i = 0; i < spec.counts[length - 1] && next < spec.symbols.size() && codeCount_ < codes_.size(); ++i) {
            codes_[codeCount_++] = {uint16_t(code << (16 - length)), uint8_t(length), spec.symbols[next++]};
            ++code;
        }
        code <<= 1;
    }
}

void HuffmanTable::BuildLookup() {
    lookup_.fill(NotFound);
    for (const HuffmanCode& c : codes()) {
        if (c.length > LookupBits) continue;
        const size_t first = c.code >> (16 - LookupBits);
        const size_t span = size_t(1) << (LookupBits - c.length);
        std::fill_n(lookup_.begin() + ptrdiff_t(first), span, uint16_t((c.length << 8) | c.symbol));
    }
}

const HuffmanCode& HuffmanTable::longCode(uint16_t v) const {
    // codes_[0] is all zeros, so some code is never greater than v.
    size_t low = 0;
    size_t high = codeCount_;
    while (high - low > 1) {
        const size_t mid = (low + high) / 2;
        if (codes_[mid].code <= v) low = mid;
        else high = mid;
    }
    return codes_[low];
}

void HuffmanTables::BuildHuffmanTables() {
    if (built) return;  // the tables are constant: building them once gives the same result
    a.Build(HuffmanTableA);
    b.Build(HuffmanTableB);
    c.Build(HuffmanTableC);
    built = true;
}

} // namespace zunder
