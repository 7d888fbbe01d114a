#pragma once
// Constant tables of the 611 format: header rates and qualities, error texts, band order and
// the three canonical Huffman codes.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zunder {

inline constexpr int BandCount = 42;

// Frames per second by Hdr611::RateCode.
extern const std::array<uint16_t, 10> RateTable;
// Quality values by Hdr611::QualityCode.
extern const std::array<uint16_t, 5> QualityTable;
// GetLastErrorMsg texts by error code 0-7.
extern const std::array<std::string_view, 8> ErrorMessages;
// The order in which the 42 bands follow each other in a frame.
extern const std::array<uint8_t, BandCount> BandOrder;

// A canonical code: the number of codes of each length 1-16 and the symbols in code order.
// Class 1 zero-run escapes, indexed by 250 - symbol (symbols 250 down to 239).
struct RunEscapeCode {
    uint8_t extraBits;
    uint16_t base;
};
extern const std::array<RunEscapeCode, 12> RunEscapeTable;

// Class 0 literal escapes by extra bits (8, 12, 16): values P + 1 + v below half, else
// -L + (v - half).
struct LiteralEscapeCode {
    uint8_t extraBits;
    int32_t below; // P
    int32_t limit; // L
};
extern const std::array<LiteralEscapeCode, 3> LiteralEscapeTable;

// What a coefficient symbol does on its own: advance 1 stores value, advance n > 1 (value 0)
// skips a run of n zeros, advance 0 means the band decoder handles the symbol (escapes with extra
// bits, errors). A run of 1 stores a zero, which is the same thing.
struct SymbolMeaning {
    uint8_t advance = 0;
    int16_t value = 0;
};
// Class 0: 5-251 are values s - 128 (128 is an escape), 252-255 runs of 1-4.
constexpr SymbolMeaning Class0Meaning(uint8_t s) {
    if (s >= 5 && s <= 251 && s != 128) return {1, int16_t(s - 128)};
    if (s >= 252) return {uint8_t(s - 251), 0};
    return {};
}
// Class 1: 0-64 but 32 are values s - 32, 65-123 runs of 1-59.
constexpr SymbolMeaning Class1Meaning(uint8_t s) {
    if (s <= 64 && s != 32) return {1, int16_t(s - 32)};
    if (s >= 65 && s <= 123) return {uint8_t(s - 64), 0};
    return {};
}

struct HuffmanSpec {
    std::span<const uint8_t, 16> counts;
    std::span<const uint8_t> symbols;
};
extern const HuffmanSpec HuffmanTableA;
extern const HuffmanSpec HuffmanTableB;
extern const HuffmanSpec HuffmanTableC;

} // namespace zunder
