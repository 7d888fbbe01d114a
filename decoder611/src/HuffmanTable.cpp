#include "HuffmanTable.h"

#include <algorithm>

namespace zunder {

void HuffmanTable::Build(const HuffmanSpec& spec, SymbolMeaning (*meaning)(uint8_t)) {
    BuildCanonicalCodes(spec);
    BuildLookup(meaning);
}

// The first code of the shortest length is all zeros; codes of one length count up; the next
// length continues with the following code shifted left, also across lengths without codes.
void HuffmanTable::BuildCanonicalCodes(const HuffmanSpec& spec) {
    codeCount_ = 0;
    uint32_t code = 0;
    size_t next = 0;
    for (unsigned length = 1; length <= 16; ++length) {
        for (unsigned i = 0; i < spec.counts[length - 1] && next < spec.symbols.size() &&
                             codeCount_ < codes_.size();
             ++i) {
            codes_[codeCount_++] = {uint16_t(code << (16 - length)), uint8_t(length),
                                    spec.symbols[next++]};
            ++code;
        }
        code <<= 1;
    }
}

// Every entry comes from codeOf, so the two levels decode each 16-bit pattern as one bisection
// over the codes would.
void HuffmanTable::BuildLookup(SymbolMeaning (*meaning)(uint8_t)) {
    sub_.clear();
    for (uint32_t prefix = 0; prefix < lookup_.size(); ++prefix) {
        const uint16_t first = uint16_t(prefix << SubBits);
        if (const HuffmanCode* code = codeWithin(first, LookupBits)) {
            uint64_t e = HuffmanEntry::make(*code, meaning(code->symbol));
            bool groupable = HuffmanEntry::groupable(meaning(code->symbol));
            for (unsigned index = 1; index < HuffmanEntry::MaxCodes && groupable; ++index) {
                const unsigned used = HuffmanEntry::dropLength(e);
                const HuffmanCode* later = codeWithin(uint16_t(first << used), LookupBits - used);
                groupable = later && HuffmanEntry::groupable(meaning(later->symbol));
                if (groupable)
                    e = HuffmanEntry::withLater(e, index, *later, meaning(later->symbol));
            }
            lookup_[prefix] = e;
            continue;
        }
        lookup_[prefix] = uint64_t(sub_.size()) << 32;
        for (uint32_t rest = 0; rest < (1u << SubBits); ++rest) {
            const HuffmanCode& c = codeOf(uint16_t(first | rest));
            sub_.push_back(HuffmanEntry::make(c, meaning(c.symbol)));
        }
    }
}

const HuffmanCode* HuffmanTable::codeWithin(uint16_t pattern, unsigned known) const {
    const HuffmanCode& code = codeOf(pattern);
    const bool decided = code.length <= known && ((pattern ^ code.code) >> (16 - code.length)) == 0;
    return decided ? &code : nullptr;
}

const HuffmanCode& HuffmanTable::codeOf(uint16_t v) const {
    // codes_[0] is all zeros, so some code is never greater than v.
    size_t low = 0;
    size_t high = codeCount_;
    while (high - low > 1) {
        const size_t mid = (low + high) / 2;
        if (codes_[mid].code <= v)
            low = mid;
        else
            high = mid;
    }
    return codes_[low];
}

void HuffmanTables::BuildHuffmanTables() {
    if (built) return; // the tables are constant: building them once gives the same result
    a.Build(HuffmanTableA, Class0Meaning);
    b.Build(HuffmanTableB, Class1Meaning);
    c.Build(HuffmanTableC, Class1Meaning);
    built = true;
}

} // namespace zunder
