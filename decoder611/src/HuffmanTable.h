#pragma once
// One canonical Huffman code of the 611 format (BuildHuffmanTables, BuildCanonicalCodes,
// BuildLookup, DecodeHuffmanSymbol).
#include "BitReader.h"
#include "ZunderTables.h"

#include <array>
#include <cstdint>
#include <span>

namespace zunder {

struct HuffmanCode {
    uint16_t code;    // left-aligned in 16 bits
    uint8_t length;
    uint8_t symbol;
};

class HuffmanTable {
public:
    static constexpr unsigned LookupBits = 14;

    void Build(const HuffmanSpec& spec);

    // Codes in code order (ascending when left-aligned).
    std::span<const HuffmanCode> codes() const { return {codes_.data(), codeCount_}; }

    // Decodes one symbol at the reader's position; on an error symbol is left alone.
    template <typename Reader>
    DecodeError DecodeHuffmanSymbol(Reader& reader, uint32_t& symbol) const {
        const uint32_t bits = reader.peek32();
        const uint16_t entry = lookup_[bits >> (32 - LookupBits)];
        if (entry != NotFound) {
            symbol = entry & 0xFF;
            return reader.SkipBits(entry >> 8);
        }
        const HuffmanCode& code = longCode(uint16_t(bits >> 16));
        symbol = code.symbol;
        return reader.SkipBits(code.length);
    }

private:
    static constexpr uint16_t NotFound = 0;

    void BuildCanonicalCodes(const HuffmanSpec& spec);
    void BuildLookup();
    // The last code not greater than v, by bisection.
    const HuffmanCode& longCode(uint16_t v) const;

    std::array<HuffmanCode, 256> codes_{};
    size_t codeCount_ = 0;
    // (length << 8) | symbol for codes of at most 14 bits; NotFound for longer codes.
    std::array<uint16_t, size_t(1) << LookupBits> lookup_{};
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
