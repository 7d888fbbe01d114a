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

// A lookup entry: everything the band decoder needs of one code in one load.
//   bits 0-5    code length (1-16); the low six bits so a shift by the entry masks itself
//   bits 6-11   SymbolMeaning::advance
//   bits 12-19  the symbol
//   bits 20-31  SymbolMeaning::value, signed
struct HuffmanEntry {
    static unsigned length(uint32_t e) { return e & 63; }
    static unsigned advance(uint32_t e) { return (e >> 6) & 63; }
    static uint32_t symbol(uint32_t e) { return (e >> 12) & 0xFF; }
    static int32_t value(uint32_t e) { return int32_t(e) >> 20; }
    static uint32_t make(const HuffmanCode& code, SymbolMeaning meaning) {
        return code.length | uint32_t(meaning.advance) << 6 | uint32_t(code.symbol) << 12 |
               uint32_t(meaning.value) << 20;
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
    uint32_t Lookup(uint64_t window) const {
        const uint32_t e = lookup_[window >> (64 - LookupBits)];
        if (HuffmanEntry::length(e) != 0) return e;
        return sub_[(e >> 12) + ((window >> (64 - 16)) & ((1u << SubBits) - 1))];
    }

    // Decodes one symbol at the reader's position; on an error symbol is left alone.
    template <typename Reader>
    DecodeError DecodeHuffmanSymbol(Reader& reader, uint32_t& symbol) const {
        const uint32_t e = Lookup(uint64_t(reader.peek32()) << 32);
        const DecodeError error = reader.SkipBits(HuffmanEntry::length(e));
        if (error == DecodeError::None) symbol = HuffmanEntry::symbol(e);
        return error;
    }

private:
    static SymbolMeaning noMeaning(uint8_t) { return {}; }
    void BuildCanonicalCodes(const HuffmanSpec& spec);
    void BuildLookup(SymbolMeaning (*meaning)(uint8_t));
    // The code of a left-aligned 16-bit pattern: the last code not greater than it, by bisection
    // (the one unused pattern, all ones, gives the last code).
    const HuffmanCode& codeOf(uint16_t v) const;

    std::array<HuffmanCode, 256> codes_{};
    size_t codeCount_ = 0;
    // Entries by the first LookupBits bits; for longer codes length 0 and, from bit 12, the
    // offset of the prefix's 2^SubBits entries in sub_.
    std::array<uint32_t, size_t(1) << LookupBits> lookup_{};
    std::vector<uint32_t> sub_;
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
