// The band decoder's bit reader and the three Huffman codes.
#include "BitReader.h"
#include "HuffmanTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zunder::BitReader;
using zunder::DecodeError;

std::vector<uint8_t> bytesOfWords(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(w >> (8 * k)));
    return out;
}

uint32_t get(BitReader& r, unsigned n, DecodeError expected = DecodeError::None) {
    uint32_t v = 0xDEAD;
    EXPECT_EQ(r.GetBits(n, v), expected) << n;
    return v;
}

TEST(ZunderBitReader, FourthByteSuppliesFirstBits) {
    const std::vector<uint8_t> data{0x11, 0x22, 0x33, 0xC4, 0x55, 0x66, 0x77, 0x88};
    BitReader r;
    r.InitBitReader(data.data(), uint32_t(data.size()));
    EXPECT_EQ(get(r, 1), 1u);      // top bit of byte 3
    EXPECT_EQ(get(r, 7), 0x44u);
    EXPECT_EQ(get(r, 8), 0x33u);   // the ninth bit is the top bit of byte 2
    EXPECT_EQ(get(r, 12), 0x221u); // across the word boundary
    EXPECT_EQ(get(r, 16), 0x1887u);
    EXPECT_EQ(get(r, 12), 0x766u);
    EXPECT_EQ(get(r, 8), 0x55u);
    get(r, 1, DecodeError::EndOfData);
}

TEST(ZunderBitReader, EndOfDataAndDelimiters) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        DecodeError second;  // reading a second word
    };
    const Case cases[] = {
        {"end of data", bytesOfWords({0x12345678}), DecodeError::EndOfData},
        {"partial word ignored", {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF}, DecodeError::EndOfData},
        {"delimiter", bytesOfWords({0x12345678, 0xFFFFFFFF, 0x00000001}), DecodeError::UnexpectedDelimiter},
        {"two all-ones words are data", bytesOfWords({0x12345678, 0xFFFFFFFF, 0xFFFFFFFF}), DecodeError::None},
        {"all ones in the last word is data", bytesOfWords({0x12345678, 0xFFFFFFFF}), DecodeError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitReader r;
        r.InitBitReader(c.data.data(), uint32_t(c.data.size()));
        EXPECT_EQ(get(r, 16), 0x1234u);
        EXPECT_EQ(get(r, 16), 0x5678u);
        uint32_t v = 0;
        EXPECT_EQ(r.GetBits(16, v), c.second);
        if (c.second == DecodeError::None) {
            EXPECT_EQ(v, 0xFFFFu);
        }
    }
}

TEST(ZunderBitReader, PeekPastEndReadsZero) {
    const std::vector<uint8_t> data = bytesOfWords({0xABCD1234});
    BitReader r;
    r.InitBitReader(data.data(), uint32_t(data.size()));
    EXPECT_EQ(r.peek32(), 0xABCD1234u);
    get(r, 8);
    EXPECT_EQ(r.peek32(), 0xCD123400u);
}

TEST(ZunderBitReader, ReadAndSeekDelimiter) {
    const std::vector<uint8_t> data =
        bytesOfWords({0xFFFFFFFF, 0x81000000, 0x11111111, 0x22222222, 0xFFFFFFFF, 0x83000000});
    BitReader r;
    r.InitBitReader(data.data(), uint32_t(data.size()));
    EXPECT_TRUE(r.ReadDelimiter());
    EXPECT_EQ(get(r, 8), 0x81u);
    EXPECT_FALSE(r.ReadDelimiter());  // drops the buffered bits, does not move
    EXPECT_EQ(r.wordIndex(), 2u);
    r.SeekDelimiter();
    EXPECT_EQ(r.wordIndex(), 4u);  // at the delimiter, not past it
    EXPECT_TRUE(r.ReadDelimiter());
    EXPECT_EQ(get(r, 8), 0x83u);
    r.SeekDelimiter();
    EXPECT_FALSE(r.wordsLeft());
}

// Decodes the left-aligned 16-bit pattern (followed by zeros) with a table.
std::pair<uint32_t, unsigned> decodePattern(const zunder::HuffmanTable& table, uint16_t pattern) {
    const std::vector<uint8_t> data = bytesOfWords({uint32_t(pattern) << 16, 0});
    BitReader r;
    r.InitBitReader(data.data(), uint32_t(data.size()));
    uint32_t symbol = 0;
    EXPECT_EQ(table.DecodeHuffmanSymbol(r, symbol), DecodeError::None);
    return {symbol, 32 - r.bitCount()};
}

TEST(ZunderHuffman, CanonicalCodes) {
    zunder::HuffmanTables tables;
    tables.BuildHuffmanTables();
    struct Case {
        const zunder::HuffmanTable* table;
        uint16_t pattern;
        uint32_t symbol;
        unsigned length;
    };
    const Case cases[] = {
        {&tables.a, 0x0000, 127, 2},  // the first code is all zeros
        {&tables.a, 0x4000, 129, 3},
        {&tables.a, 0x6000, 252, 3},
        {&tables.a, 0x8000, 126, 4},
        {&tables.a, 0xFFFE, 251, 16}, // last code of A
        {&tables.a, 0xFFFF, 251, 16}, // the unused all-ones pattern decodes as the last symbol
        {&tables.b, 0x0000, 31, 2},
        {&tables.b, 0x4000, 33, 2},
        {&tables.b, 0x8000, 65, 3},
        {&tables.b, 0xFFD0, 241, 14}, // length 15 has no codes: two shifts to length 16
        {&tables.b, 0xFFD4, 253, 16},
        {&tables.b, 0xFFFE, 255, 16},
        {&tables.b, 0xFFFF, 255, 16},
        {&tables.c, 0x0000, 31, 2},
        {&tables.c, 0x8000, 30, 4},   // length 3 has no codes
        {&tables.c, 0xFFFE, 239, 16},
        {&tables.c, 0xFFFF, 239, 16},
    };
    for (const Case& c : cases) {
        const auto [symbol, length] = decodePattern(*c.table, c.pattern);
        EXPECT_EQ(symbol, c.symbol) << std::hex << c.pattern;
        EXPECT_EQ(length, c.length) << std::hex << c.pattern;
    }
    EXPECT_EQ(&tables.SelectHuffmanTable(0, 2), &tables.a);
    EXPECT_EQ(&tables.SelectHuffmanTable(1, 0), &tables.b);
    EXPECT_EQ(&tables.SelectHuffmanTable(1, 1), &tables.c);
    EXPECT_EQ(&tables.SelectHuffmanTable(1, 2), &tables.c);
}

TEST(ZunderHuffman, EveryCodeDecodesToItsSymbol) {
    zunder::HuffmanTables tables;
    tables.BuildHuffmanTables();
    for (const zunder::HuffmanTable* table : {&tables.a, &tables.b, &tables.c}) {
        for (const zunder::HuffmanCode& code : table->codes()) {
            const auto [symbol, length] = decodePattern(*table, code.code);
            EXPECT_EQ(symbol, code.symbol);
            EXPECT_EQ(length, code.length);
        }
    }
}

} // namespace
