#pragma once
// One canonical Huffman code of the 611 format (BuildHuffmanTables, BuildCanonicalCodes,
// BuildLookup, DecodeHuffmanSymbol).
#include "BitReader.h"
#include "ZunderTables.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zunder {

struct HuffmanCode {
    uint16_t code;    // left-aligned in 16 bits
    uint8_t length;
    uint8_t symbol;
};

// The longest advance of a symbol decoded in a pair: the band decoder stores such a symbol as a
// fixed run of this many positions.
inline constexpr unsigned PairedAdvanceLimit = 16;

// A lookup entry: everything the band decoder needs of one code, or of two codes in a row, in
// one load. The low half is the first code:
//   bits 0-5    code length (1-16); the low six bits so a shift by the entry masks itself
//   bits 6-11   SymbolMeaning::advance
//   bits 12-19  the symbol
//   bits 20-31  SymbolMeaning::value, signed
// The high half adds the code after it where both lie within the lookup bits and both advance
// by 1 to PairedAdvanceLimit:
//   bits 32-37  the two lengths together; the first's length alone without a second code
//   bits 38-43  the second's advance; 0 without a second code
//   bits 48-63  the second's value, signed; 0 without a second code
struct HuffmanEntry {
    static unsigned length(uint64_t e) { return e & 63; }
    static unsigned advance(uint64_t e) { return (e >> 6) & 63; }
    static uint32_t symbol(uint64_t e) { return (e >> 12) & 0xFF; }
    static int32_t value(uint64_t e) { return int32_t(uint32_t(e)) >> 20; }
    static unsigned pairLength(uint64_t e) { return (e >> 32) & 63; }
    static unsigned secondAdvance(uint64_t e) { return (e >> 38) & 63; }
    static int32_t secondValue(uint64_t e) { return int32_t(int64_t(e) >> 48); }

    static uint64_t make(const HuffmanCode& code, SymbolMeaning meaning) {
        const uint32_t first = code.length | uint32_t(meaning.advance) << 6 | uint32_t(code.symbol) << 12 |
                               uint32_t(meaning.value) << 20;
        return uint64_t(code.length) << 32 | first;
    }
    static uint64_t withSecond(uint64_t e, const HuffmanCode& second, SymbolMeaning meaning) {
        const uint32_t pair = (length(e) + second.length) | uint32_t(meaning.advance) << 6 |
                              uint32_t(uint16_t(meaning.value)) << 16;
        return uint64_t(pair) << 32 | uint32_t(e);
    }
    static bool pairable(SymbolMeaning meaning) {
        return meaning.advance >= 1 && meaning.advance <= PairedAdvanceLimit;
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
        if (HuffmanEntry::length(e) != 0) return e;
        return sub_[(uint32_t(e) >> 12) + ((window >> (64 - 16)) & ((1u << SubBits) - 1))];
    }

    // Decodes one symbol at the reader's position; on an error symbol is left alone.
    template <typename Reader>
    DecodeError DecodeHuffmanSymbol(Reader& reader, uint32_t& symbol) const {
        const uint64_t e = Lookup(uint64_t(reader.peek32()) << 32);
        const DecodeError error = reader.SkipBits(HuffmanEntry::length(e));
        if (error == DecodeError::None) symbol = HuffmanEntry::symbol(e);
        return error;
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
    // Entries by the first LookupBits bits; for longer codes length 0 and, from bit 12, the
    // offset of the prefix's 2^SubBits entries in sub_.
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
