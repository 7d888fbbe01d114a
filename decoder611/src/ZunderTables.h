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
    int32_t below;  // P
    int32_t limit;  // L
};
extern const std::array<LiteralEscapeCode, 3> LiteralEscapeTable;

struct HuffmanSpec {
    std::span<const uint8_t, 16> counts;
    std::span<const uint8_t> symbols;
};
extern const HuffmanSpec HuffmanTableA;
extern const HuffmanSpec HuffmanTableB;
extern const HuffmanSpec HuffmanTableC;

} // namespace zunder
