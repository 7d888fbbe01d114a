/*
 * Turns a band's coefficients into tokens, each a Huffman symbol with optional extra bits, then
 * prices the tokens or writes them to a BitWriter. tokenizeBand counts zeros into a run and
 * flushes it before each nonzero value and once at the end, using the helpers of the chosen class.
 * The two classes give the same symbol different meanings, so tokens must be measured and written
 * with the table encoderFor returns for the class they were made in.
 */
#include "BandCoder.h"

#include "HuffmanTable.h"
#include "ZunderTables.h"

#include <cstdlib>

namespace zunder::enc {

HuffmanEncoder::HuffmanEncoder(int table) {
    static const HuffmanSpec* const specs[3] = {&HuffmanTableA, &HuffmanTableB, &HuffmanTableC};
    HuffmanTable decoderTable;
    decoderTable.Build(*specs[table]);
    for (const HuffmanCode& c : decoderTable.codes()) {
        // The shift brings a code held at the top of 16 bits down to the low bits BitWriter::put
        // takes: 0xA000 with length 3 becomes 5.
        codes_[c.symbol] = uint16_t(c.code >> (16 - c.length));
        lengths_[c.symbol] = c.length;
    }
}

const HuffmanEncoder& encoderFor(int codingClass, int plane) {
    static const HuffmanEncoder a(0), b(1), c(2);
    if (codingClass == 0) return a;
    return plane == 0 ? b : c;
}

namespace {

void class0Run(std::vector<Token>& out, uint32_t run) {
    while (run > 0) {
        if (run >= 277) {
            // 4372 is 277 + 4095, the most 12 extra bits can hold. A run of 5000 becomes 4372
            // (extra 4095) and then 628 (extra 351).
            const uint32_t take = run > 4372 ? 4372 : run;
            out.push_back({4, 12, take - 277, -1});
            run -= take;
        } else if (run >= 21) {
            out.push_back({3, 8, run - 21, -1});
            run = 0;
        } else if (run >= 5) {
            out.push_back({2, 4, run - 5, -1});
            run = 0;
        } else {
            // Runs of 1-4 use symbols 252-255, just above the 5-251 that class0Value uses for
            // values from -123 to 123.
            out.push_back({uint8_t(251 + run), 0, 0, -1});
            run = 0;
        }
    }
}

Token class0Value(int32_t v, int32_t index) {
    if (std::abs(v) <= 123) return {uint8_t(v + 128), 0, 0, index};
    for (size_t k = 0; k < LiteralEscapeTable.size(); ++k) {
        const LiteralEscapeCode& code = LiteralEscapeTable[k];
        if (std::abs(v) > code.limit) continue;
        static constexpr uint8_t Symbols[3] = {0, 1, 128};
        const int32_t half = int32_t(1) << (code.extraBits - 1);
        // Positive values count up from 0 and negative ones from half, so the top extra bit tells
        // the sign: -limit gives exactly half.
        const int32_t extra = v > 0 ? v - (code.below + 1) : v + code.limit + half;
        return {Symbols[k], code.extraBits, uint32_t(extra), index};
    }
    return {}; // unreachable for 16-bit values
}

void class1Run(std::vector<Token>& out, uint32_t run) {
    while (run > 0) {
        if (run <= 59) {
            // Runs of 1-59 take symbols 65-123, following the values' 0-64.
            out.push_back({uint8_t(64 + run), 0, 0, -1});
            return;
        }
        const uint32_t take = run > 65535 ? 65535 : run;
        for (size_t k = 0; k < RunEscapeTable.size(); ++k) {
            const RunEscapeCode& code = RunEscapeTable[k];
            const uint32_t last = code.base + (uint32_t(1) << code.extraBits) - 1;
            if (take >= code.base && take <= last && take <= 65535) {
                out.push_back({uint8_t(250 - k), code.extraBits, take - code.base, -1});
                break;
            }
        }
        run -= take;
    }
}

std::optional<Token> class1Value(int32_t v, int32_t index) {
    const int32_t magnitude = std::abs(v);
    if (magnitude <= 32) return Token{uint8_t(v + 32), 0, 0, index};
    // 33 to 544 map to 0-511 and -544 to -33 map to 512-1023. The 14-bit escape below works the
    // same way, with its negatives starting at 8192.
    if (magnitude <= 544) return Token{255, 10, uint32_t(v > 0 ? v - 33 : v + 1056), index};
    if (magnitude <= 8736) return Token{254, 14, uint32_t(v > 0 ? v - 545 : v + 16928), index};
    return std::nullopt;
}

} // namespace

std::optional<std::vector<Token>> tokenizeBand(std::span<const int16_t> coefficients,
                                               int codingClass) {
    std::vector<Token> tokens;
    uint32_t run = 0;
    auto flushRun = [&] {
        if (codingClass == 0)
            class0Run(tokens, run);
        else
            class1Run(tokens, run);
        run = 0;
    };
    for (size_t i = 0; i < coefficients.size(); ++i) {
        const int32_t v = coefficients[i];
        if (v == 0) {
            ++run;
            continue;
        }
        flushRun();
        if (codingClass == 0) {
            tokens.push_back(class0Value(v, int32_t(i)));
        } else {
            const std::optional<Token> token = class1Value(v, int32_t(i));
            if (!token) return std::nullopt;
            tokens.push_back(*token);
        }
    }
    // Trailing zeros need a token too: 100 zeros alone give one class 0 token with extra 79.
    flushRun();
    return tokens;
}

uint64_t tokenBits(const HuffmanEncoder& table, const std::vector<Token>& tokens) {
    uint64_t bits = 0;
    for (const Token& t : tokens) bits += table.length(t.symbol) + t.extraBits;
    return bits;
}

void writeTokens(BitWriter& out, const HuffmanEncoder& table, const std::vector<Token>& tokens,
                 std::vector<uint64_t>* startBits) {
    if (startBits) startBits->clear();
    for (const Token& t : tokens) {
        // Taken before the symbol is written, so entry t belongs to token t; coefficientToChange
        // relies on this pairing.
        if (startBits) startBits->push_back(out.bitPosition());
        table.put(out, t.symbol);
        out.put(t.extra, t.extraBits);
    }
}

} // namespace zunder::enc
