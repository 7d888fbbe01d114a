#pragma once
// Codes one band's quantised coefficients as symbols of coding class 0 (table A) or class 1
// (tables B and C), with zero runs and escapes, as the decoder reads them.
#include "BitWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zunder::enc {

struct Token {
    uint8_t symbol = 0;
    uint8_t extraBits = 0;
    uint32_t extra = 0;
    int32_t coefficient = -1; // index of the value it codes; -1 for runs
};

// The codes of one decoder table, by symbol.
class HuffmanEncoder {
public:
    // table: 0 A, 1 B, 2 C.
    explicit HuffmanEncoder(int table);
    bool has(uint8_t symbol) const { return lengths_[symbol] != 0; }
    unsigned length(uint8_t symbol) const { return lengths_[symbol]; }
    void put(BitWriter& out, uint8_t symbol) const { out.put(codes_[symbol], lengths_[symbol]); }

private:
    std::array<uint16_t, 256> codes_{};
    std::array<uint8_t, 256> lengths_{};
};

// Table for a coding class and plane, as the decoder selects it.
const HuffmanEncoder& encoderFor(int codingClass, int plane);

// Symbols for the coefficients (row by row, band size = coefficients.size()); the band ends
// with an exact run, so the decoder stops at its last position. Nothing when a value cannot
// be coded in the class (class 1 holds magnitudes up to 8736).
std::optional<std::vector<Token>> tokenizeBand(std::span<const int16_t> coefficients,
                                               int codingClass);

// Bits the tokens take, escapes included.
uint64_t tokenBits(const HuffmanEncoder& table, const std::vector<Token>& tokens);
// Writes the tokens; startBits (optional) receives each token's first bit position.
void writeTokens(BitWriter& out, const HuffmanEncoder& table, const std::vector<Token>& tokens,
                 std::vector<uint64_t>* startBits = nullptr);

} // namespace zunder::enc
