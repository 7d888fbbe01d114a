#pragma once
// One canonical Huffman code of the 611 format (BuildHuffmanTables, BuildCanonicalCodes,
// BuildLookup).
#include "BitReader.h"
#include "ZunderTables.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zunder {

struct HuffmanCode {
    uint16_t code; // left-aligned in 16 bits
    uint8_t length;
    uint8_t symbol;
};

// The longest advance of a symbol decoded with others: the band decoder stores such a symbol as a
// fixed run of this many positions.
inline constexpr unsigned GroupedAdvanceLimit = 8;

// A lookup entry: everything the band decoder needs of one code, or of up to three codes in a
// row, in one load. Codes after the first are added while all lie within the lookup bits and
// all advance by 1 to GroupedAdvanceLimit.
//   bits 0-5    the length to drop: all the codes' lengths. The low six bits, so a shift by the
//               entry masks itself
//   bits 6-11   the first code's SymbolMeaning::advance
//   bits 12-15  the second's advance; 0 without a second code
//   bits 16-19  the third's advance; 0 without a third code
//   bits 20-31  the first's SymbolMeaning::value, signed
//   bits 32-37  the first code's length
//   bits 40-47  the first code's symbol
//   bits 48-55  the second's value, signed; 0 without a second code
//   bits 56-63  the third's value, signed; 0 without a third code
// Entries of codes longer than the lookup bits have 0 in bits 0-5 and the offset of their second
// level from bit 32.
struct HuffmanEntry {
    static constexpr unsigned MaxCodes = 3;

    static unsigned dropLength(uint64_t e) { return e & 63; }
    static unsigned advance(uint64_t e) { return (e >> 6) & 63; }
    static int32_t value(uint64_t e) { return int32_t(uint32_t(e)) >> 20; }
    static unsigned length(uint64_t e) { return (e >> 32) & 63; }
    static uint32_t symbol(uint64_t e) { return (e >> 40) & 0xFF; }
    // The second (index 1) or third (index 2) code's advance and value.
    static unsigned laterAdvance(uint64_t e, unsigned index) { return (e >> (8 + 4 * index)) & 15; }
    static int32_t laterValue(uint64_t e, unsigned index) { return int8_t(e >> (40 + 8 * index)); }

    static uint64_t make(const HuffmanCode& code, SymbolMeaning meaning) {
        return code.length | uint64_t(meaning.advance) << 6 |
               uint64_t(uint32_t(meaning.value) << 20) | uint64_t(code.length) << 32 |
               uint64_t(code.symbol) << 40;
    }
    // Adds the code after the ones e holds as code number index (1 or 2).
    static uint64_t withLater(uint64_t e, unsigned index, const HuffmanCode& code,
                              SymbolMeaning meaning) {
        const uint64_t kept = e & ~uint64_t(63);
        return kept | (dropLength(e) + code.length) | uint64_t(meaning.advance) << (8 + 4 * index) |
               uint64_t(uint8_t(meaning.value)) << (40 + 8 * index);
    }
    static bool groupable(SymbolMeaning meaning) {
        return meaning.advance >= 1 && meaning.advance <= GroupedAdvanceLimit;
    }
};

class HuffmanTable {
public:
    // Codes of up to LookupBits bits take one load, longer ones a second from a table indexed by
    // the next SubBits bits; both are filled from the same decoding of every 16-bit pattern.
    static constexpr unsigned LookupBits = 11;
    static constexpr unsigned SubBits = 16 - LookupBits;

    // meaning gives each symbol's advance and value in the coding class the table serves; by
    // default none has a meaning of its own.
    void Build(const HuffmanSpec& spec, SymbolMeaning (*meaning)(uint8_t) = noMeaning);

    // Codes in code order (ascending when left-aligned).
    std::span<const HuffmanCode> codes() const { return {codes_.data(), codeCount_}; }

    // The entry of the code at the top of window (unread bits left-aligned, zeros after the
    // readable ones); only its top 16 bits count.
    uint64_t Lookup(uint64_t window) const {
        const uint64_t e = lookup_[window >> (64 - LookupBits)];
        if (HuffmanEntry::dropLength(e) != 0) return e;
        return sub_[(e >> 32) + ((window >> (64 - 16)) & ((1u << SubBits) - 1))];
    }

private:
    static SymbolMeaning noMeaning(uint8_t) { return {}; }
    void BuildCanonicalCodes(const HuffmanSpec& spec);
    void BuildLookup(SymbolMeaning (*meaning)(uint8_t));
    // The code that starts the left-aligned pattern of known bits, if known bits decide it.
    const HuffmanCode* codeWithin(uint16_t pattern, unsigned known) const;
    // The code of a left-aligned 16-bit pattern: the last code not greater than it, by bisection
    // (the one unused pattern, all ones, gives the last code).
    const HuffmanCode& codeOf(uint16_t v) const;

    std::array<HuffmanCode, 256> codes_{};
    size_t codeCount_ = 0;
    // Entries by the first LookupBits bits; for longer codes a link to the prefix's 2^SubBits
    // entries in sub_.
    std::array<uint64_t, size_t(1) << LookupBits> lookup_{};
    std::vector<uint64_t> sub_;
};

// The three tables and the choice among them.
struct HuffmanTables {
    HuffmanTable a;
    HuffmanTable b;
    HuffmanTable c;
    bool built = false;

    void BuildHuffmanTables();
    // Table A for coding class 0; class 1 uses B for the Y plane and C for U and V.
    const HuffmanTable& SelectHuffmanTable(int codingClass, int plane) const {
        if (codingClass == 0) return a;
        return plane == 0 ? b : c;
    }
};

} // namespace zunder
