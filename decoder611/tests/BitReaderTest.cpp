// The band decoder's bit reader and the three Huffman codes.
#include "BandBitReader.h"
#include "BitReader.h"
#include "HuffmanSymbolReference.h"
#include "HuffmanTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using zunder::BitReader;
using zunder::DecodeError;

// Writes each word with its lowest byte first, so 0x12345678 becomes 78 56 34 12. The reader takes
// the fourth byte of a word first, so the first bit read is the top bit of the word as written in
// the test.
std::vector<uint8_t> bytesOfWords(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(w >> (8 * k)));
    return out;
}

// Reads n bits and checks the outcome against the expected error, success by default. The check
// does not stop the test, so the value is returned either way. Starting from 0xDEAD makes a read
// that stores nothing show up as a wrong value instead of a plausible zero.
uint32_t get(BitReader& r, unsigned n, DecodeError expected = DecodeError::None) {
    uint32_t v = 0xDEAD;
    EXPECT_EQ(r.GetBits(n, v), expected) << n;
    return v;
}

// The bytes form the words 0xC4332211 and 0x88776655. The reads add up to exactly 64 bits, so the
// last one asks for a bit after the final word and must report the end of the data.
TEST(ZunderBitReader, FourthByteSuppliesFirstBits) {
    const std::vector<uint8_t> data{0x11, 0x22, 0x33, 0xC4, 0x55, 0x66, 0x77, 0x88};
    BitReader r;
    r.InitBitReader(data.data(), uint32_t(data.size()));
    EXPECT_EQ(get(r, 1), 1u); // top bit of byte 3
    EXPECT_EQ(get(r, 7), 0x44u);
    EXPECT_EQ(get(r, 8), 0x33u);   // the ninth bit is the top bit of byte 2
    EXPECT_EQ(get(r, 12), 0x221u); // across the word boundary
    // The last 4 bits of the first word, 0x1, come first and the top 12 bits of the second, 0x887,
    // follow.
    EXPECT_EQ(get(r, 16), 0x1887u);
    EXPECT_EQ(get(r, 12), 0x766u);
    EXPECT_EQ(get(r, 8), 0x55u);
    get(r, 1, DecodeError::EndOfData);
}

// An all-ones word is a delimiter only when a word that is not all ones follows it. With another
// all-ones word or nothing after it, it is data. Bytes that do not fill a word are not read at
// all.
TEST(ZunderBitReader, EndOfDataAndDelimiters) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        DecodeError second; // reading a second word
    };
    const Case cases[] = {
        {"end of data", bytesOfWords({0x12345678}), DecodeError::EndOfData},
        {"partial word ignored",
         {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF},
         DecodeError::EndOfData},
        {"delimiter", bytesOfWords({0x12345678, 0xFFFFFFFF, 0x00000001}),
         DecodeError::UnexpectedDelimiter},
        {"two all-ones words are data", bytesOfWords({0x12345678, 0xFFFFFFFF, 0xFFFFFFFF}),
         DecodeError::None},
        {"all ones in the last word is data", bytesOfWords({0x12345678, 0xFFFFFFFF}),
         DecodeError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitReader r;
        r.InitBitReader(c.data.data(), uint32_t(c.data.size()));
        // Two reads of 16 bits use up the first word exactly, so the third read has to fetch the
        // second word and meets the case's ending there.
        EXPECT_EQ(get(r, 16), 0x1234u);
        EXPECT_EQ(get(r, 16), 0x5678u);
        uint32_t v = 0;
        EXPECT_EQ(r.GetBits(16, v), c.second);
        if (c.second == DecodeError::None) {
            EXPECT_EQ(v, 0xFFFFu);
        }
    }
}

// Peeking reports no error: the bits past the end come in as zeros below the real ones. After 8 of
// the 32 bits are read, the remaining 24 stand at the top and the low byte is 0.
TEST(ZunderBitReader, PeekPastEndReadsZero) {
    const std::vector<uint8_t> data = bytesOfWords({0xABCD1234});
    BitReader r;
    r.InitBitReader(data.data(), uint32_t(data.size()));
    EXPECT_EQ(r.peek32(), 0xABCD1234u);
    get(r, 8);
    EXPECT_EQ(r.peek32(), 0xCD123400u);
}

// The delimiters are at words 0 and 4, and the calls depend on the position left by the one
// before. Reading a delimiter steps over its all-ones word only, so the next 8 bits are the top
// byte of the word after it, 0x81 or 0x83.
TEST(ZunderBitReader, ReadAndSeekDelimiter) {
    const std::vector<uint8_t> data =
        bytesOfWords({0xFFFFFFFF, 0x81000000, 0x11111111, 0x22222222, 0xFFFFFFFF, 0x83000000});
    BitReader r;
    r.InitBitReader(data.data(), uint32_t(data.size()));
    EXPECT_TRUE(r.ReadDelimiter());
    EXPECT_EQ(get(r, 8), 0x81u);
    EXPECT_FALSE(r.ReadDelimiter()); // drops the buffered bits, does not move
    // Reading 0x81 fetched word 1, so the position is already word 2 although 24 bits of word 1
    // were still buffered.
    EXPECT_EQ(r.wordIndex(), 2u);
    r.SeekDelimiter();
    EXPECT_EQ(r.wordIndex(), 4u); // at the delimiter, not past it
    EXPECT_TRUE(r.ReadDelimiter());
    EXPECT_EQ(get(r, 8), 0x83u);
    // No delimiter follows word 5, so the search runs to the end of the data.
    r.SeekDelimiter();
    EXPECT_FALSE(r.wordsLeft());
}

// Decodes the left-aligned 16-bit pattern (followed by zeros) with a table.
std::pair<uint32_t, unsigned> decodePattern(const zunder::HuffmanTable& table, uint16_t pattern) {
    const std::vector<uint8_t> data = bytesOfWords({uint32_t(pattern) << 16, 0});
    BitReader r;
    r.InitBitReader(data.data(), uint32_t(data.size()));
    uint32_t symbol = 0;
    EXPECT_EQ(zunder::DecodeHuffmanSymbol(table, r, symbol), DecodeError::None);
    // A code has at most 16 bits, so decoding stays within the first word, and the bits gone from
    // its 32 are the code's length. A 2-bit code leaves 30 in the buffer and gives 2.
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
    // Patterns are left-aligned, and each code is the previous one plus 1, extended with zeros
    // when the length grows. In table A, 00 is followed by 010 (0x4000), 011 (0x6000) and then
    // 1000 (0x8000). In table B the 14-bit code 0xFFD0 plus 1 in its last place gives 0xFFD4, the
    // first 16-bit code.
    const Case cases[] = {
        {&tables.a, 0x0000, 127, 2}, // the first code is all zeros
        {&tables.a, 0x4000, 129, 3},  {&tables.a, 0x6000, 252, 3},  {&tables.a, 0x8000, 126, 4},
        {&tables.a, 0xFFFE, 251, 16}, // last code of A
        {&tables.a, 0xFFFF, 251, 16}, // the unused all-ones pattern decodes as the last symbol
        {&tables.b, 0x0000, 31, 2},   {&tables.b, 0x4000, 33, 2},   {&tables.b, 0x8000, 65, 3},
        {&tables.b, 0xFFD0, 241, 14}, // length 15 has no codes: two shifts to length 16
        {&tables.b, 0xFFD4, 253, 16}, {&tables.b, 0xFFFE, 255, 16}, {&tables.b, 0xFFFF, 255, 16},
        {&tables.c, 0x0000, 31, 2},   {&tables.c, 0x8000, 30, 4}, // length 3 has no codes
        {&tables.c, 0xFFFE, 239, 16}, {&tables.c, 0xFFFF, 239, 16},
    };
    for (const Case& c : cases) {
        const auto [symbol, length] = decodePattern(*c.table, c.pattern);
        EXPECT_EQ(symbol, c.symbol) << std::hex << c.pattern;
        EXPECT_EQ(length, c.length) << std::hex << c.pattern;
    }
    // Class 0 uses table A even for plane 2. Class 1 uses table B for plane 0 and table C for
    // planes 1 and 2.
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
            // The stored code is already left-aligned in 16 bits, so it serves as the pattern
            // without shifting.
            const auto [symbol, length] = decodePattern(*table, code.code);
            EXPECT_EQ(symbol, code.symbol);
            EXPECT_EQ(length, code.length);
        }
    }
}

// The code a left-aligned 16-bit pattern starts with, found by prefix; the one pattern no code
// starts (all ones) reads as the last code, as the format's decoder does.
const zunder::HuffmanCode& codeByPrefix(const zunder::HuffmanTable& table, uint16_t pattern) {
    for (const zunder::HuffmanCode& c : table.codes()) {
        // The shift discards the bits after the code, so only its own length is compared. For the
        // 3-bit code 0x4000, pattern 0x5FFF differs by 0x1FFF, which shifts to 0 and matches,
        // while 0x6000 differs by 0x2000, which shifts to 1.
        if ((pattern ^ c.code) >> (16 - c.length) == 0) return c;
    }
    return table.codes().back();
}

// Goes through all 65536 patterns for each table and works out the expected entry by slow prefix
// search. An entry describes the first code and, where they fit, the codes after it, so that
// several coefficients can come from one lookup.
TEST(ZunderHuffman, EveryPatternLooksUpItsCodeAndMeaning) {
    zunder::HuffmanTables tables;
    tables.BuildHuffmanTables();
    struct Case {
        const zunder::HuffmanTable* table;
        zunder::SymbolMeaning (*meaning)(uint8_t);
    };
    const Case cases[] = {{&tables.a, zunder::Class0Meaning},
                          {&tables.b, zunder::Class1Meaning},
                          {&tables.c, zunder::Class1Meaning}};
    using zunder::HuffmanEntry;
    for (const Case& c : cases) {
        for (uint32_t pattern = 0; pattern <= 0xFFFF; ++pattern) {
            const zunder::HuffmanCode& code = codeByPrefix(*c.table, uint16_t(pattern));
            const zunder::SymbolMeaning meaning = c.meaning(code.symbol);
            // The codes after it that the entry holds: while all lie within the lookup bits and
            // all advance by 1 to GroupedAdvanceLimit, up to three codes.
            const auto groupable = [](zunder::SymbolMeaning m) {
                // A symbol with advance 0 cannot be settled from the code alone, for example an
                // escape that needs extra bits, so it neither starts a group nor joins one.
                return m.advance >= 1 && m.advance <= zunder::GroupedAdvanceLimit;
            };
            std::vector<zunder::SymbolMeaning> later;
            unsigned used = code.length;
            // The first code counts towards MaxCodes, hence the 1 added to the size. The loop ends
            // at the first code that does not fit, since a later one cannot be taken without it.
            for (bool more = groupable(meaning);
                 more && later.size() + 1 < HuffmanEntry::MaxCodes;) {
                // The shift brings zeros in at the bottom, and the search may find a code that
                // leans on them. The length test then rejects it, as it would reach beyond the
                // lookup bits.
                const zunder::HuffmanCode& next = codeByPrefix(*c.table, uint16_t(pattern << used));
                more = used + next.length <= zunder::HuffmanTable::LookupBits &&
                       groupable(c.meaning(next.symbol));
                if (more) {
                    later.push_back(c.meaning(next.symbol));
                    used += next.length;
                }
            }
            later.resize(HuffmanEntry::MaxCodes - 1); // absent codes: advance 0, value 0
            // Bits after the 16 must not matter.
            for (uint64_t tail : {uint64_t(0), uint64_t(0xFFFFFFFFFFFF)}) {
                // The lookup takes a 64-bit window with the next bit of the stream at the top, so
                // the pattern fills the upper 16 bits and the tail the other 48.
                const uint64_t e = c.table->Lookup(uint64_t(pattern) << 48 | tail);
                ASSERT_EQ(HuffmanEntry::length(e), code.length) << std::hex << pattern;
                ASSERT_EQ(HuffmanEntry::symbol(e), code.symbol) << std::hex << pattern;
                ASSERT_EQ(HuffmanEntry::advance(e), meaning.advance) << std::hex << pattern;
                ASSERT_EQ(HuffmanEntry::value(e), meaning.value) << std::hex << pattern;
                // The length covers the first code only, while the drop length covers all the
                // codes held. Three 2-bit codes in one entry give a length of 2 and a drop length
                // of 6. With no later codes the two are equal.
                ASSERT_EQ(HuffmanEntry::dropLength(e), used) << std::hex << pattern;
                for (unsigned index = 1; index < HuffmanEntry::MaxCodes; ++index) {
                    ASSERT_EQ(HuffmanEntry::laterAdvance(e, index), later[index - 1].advance)
                        << std::hex << pattern;
                    ASSERT_EQ(HuffmanEntry::laterValue(e, index), later[index - 1].value)
                        << std::hex << pattern;
                }
            }
        }
    }
}

// The advance is the number of positions a symbol fills and the value is what goes there, so a
// zero run has its length and value 0. In class 0, symbol 5 is 5 - 128 = -123 and 255 is a run of
// 4. In class 1, symbol 123 is a run of 123 - 64 = 59. Escapes and invalid symbols have advance 0.
TEST(ZunderHuffman, SymbolMeanings) {
    struct Case {
        zunder::SymbolMeaning (*meaning)(uint8_t);
        uint8_t symbol;
        unsigned advance;
        int value;
    };
    const Case cases[] = {
        {zunder::Class0Meaning, 0, 0, 0},    {zunder::Class0Meaning, 4, 0, 0},
        {zunder::Class0Meaning, 5, 1, -123}, {zunder::Class0Meaning, 127, 1, -1},
        {zunder::Class0Meaning, 128, 0, 0},  {zunder::Class0Meaning, 251, 1, 123},
        {zunder::Class0Meaning, 252, 1, 0},  {zunder::Class0Meaning, 255, 4, 0},
        {zunder::Class1Meaning, 0, 1, -32},  {zunder::Class1Meaning, 32, 0, 0},
        {zunder::Class1Meaning, 64, 1, 32},  {zunder::Class1Meaning, 65, 1, 0},
        {zunder::Class1Meaning, 123, 59, 0}, {zunder::Class1Meaning, 124, 0, 0},
        {zunder::Class1Meaning, 239, 0, 0},  {zunder::Class1Meaning, 255, 0, 0},
    };
    for (const Case& c : cases) {
        const zunder::SymbolMeaning m = c.meaning(c.symbol);
        EXPECT_EQ(m.advance, c.advance) << int(c.symbol);
        EXPECT_EQ(m.value, c.value) << int(c.symbol);
    }
}

// The band reader against the word-at-a-time reader on damaged and awkward streams: the same
// values and errors for the same reads, and afterwards the same reader position and bits.
TEST(ZunderBandBitReader, ReadsAndStopsLikeTheWordReader) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        unsigned skipFirst; // bits read through the word reader before the band reader starts
    };
    const auto words = [](std::initializer_list<uint32_t> w) { return bytesOfWords(w); };
    std::vector<uint8_t> partial = words({0x12345678, 0x9ABCDEF0});
    // Three stray 0xFF bytes do not make a word, so they must be taken neither for data nor for
    // the start of a delimiter.
    partial.insert(partial.end(), {0xFF, 0xFF, 0xFF});
    const Case cases[] = {
        {"delimiter in the middle", words({0x12345678, 0x9ABCDEF0, 0xFFFFFFFF, 0x83000000, 0x1}),
         0},
        {"delimiter first", words({0xFFFFFFFF, 0x12345678}), 0},
        {"all-ones pair is data", words({0x12345678, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000, 0x5}), 0},
        {"all ones as the last word", words({0x12345678, 0xFFFFFFFF}), 0},
        {"truncated word", partial, 0},
        {"empty", {}, 0},
        {"one word", words({0xCAFEBABE}), 0},
        {"starts inside a word", words({0x12345678, 0x9ABCDEF0, 0x0F0F0F0F, 0xFFFFFFFF, 0x2}), 13},
        {"starts at a word's end", words({0x12345678, 0x9ABCDEF0, 0x0F0F0F0F}), 32},
    };
    // The fixed seed gives the same reads on every run, so a failing trial can be repeated.
    std::mt19937 rng(611);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 200; ++trial) {
            SCOPED_TRACE(std::string(c.name) + " trial " + std::to_string(trial));
            BitReader expected;
            BitReader actual;
            expected.InitBitReader(c.data.data(), uint32_t(c.data.size()));
            actual.InitBitReader(c.data.data(), uint32_t(c.data.size()));
            // Both readers skip in steps of at most 16 bits, so 32 becomes 16 and 16. That start
            // leaves the first word used up, while 13 leaves 19 bits buffered for the band reader
            // to take over.
            for (unsigned left = c.skipFirst; left > 0; left -= std::min(left, 16u)) {
                expected.SkipBits(std::min(left, 16u));
                actual.SkipBits(std::min(left, 16u));
            }
            {
                // The band reader lives only in this block. The checks on the underlying reader
                // come after it has been destroyed, because they need the position and leftover
                // bits handed back.
                zunder::BandBitReader band(actual);
                // The loop does not stop at an error, so repeated reads at a delimiter or at the
                // end of the data are compared as well.
                for (int read = 0; read < 12; ++read) {
                    const unsigned count = 1 + rng() % 16;
                    // Both values start the same, so the comparison also holds the two readers to
                    // the same result after a failed read.
                    uint32_t want = 0xDEAD;
                    uint32_t got = 0xDEAD;
                    if (rng() % 3 == 0) {
                        // how a code is read: a peek, then a skip
                        band.peek32();
                        ASSERT_EQ(band.SkipBits(count), expected.SkipBits(count));
                        continue;
                    }
                    const DecodeError e = expected.GetBits(count, want);
                    ASSERT_EQ(band.GetBits(count, got), e) << count;
                    ASSERT_EQ(got, want) << count;
                }
            }
            EXPECT_EQ(actual.wordIndex(), expected.wordIndex());
            EXPECT_EQ(actual.bitCount(), expected.bitCount());
            // Equal bit counts do not prove equal bits, so the contents are compared too. This
            // must come before reading a delimiter, which drops the buffered bits and may move the
            // reader. The index is then checked again for that move.
            EXPECT_EQ(actual.peek32(), expected.peek32());
            EXPECT_EQ(actual.ReadDelimiter(), expected.ReadDelimiter());
            EXPECT_EQ(actual.wordIndex(), expected.wordIndex());
        }
    }
}

// The argument is the word to start from, and the result is the index of the delimiter's all-ones
// word. If there is none, the result is the word count, here 8, even for a start beyond the end.
TEST(ZunderBitReader, NextDelimiter) {
    const std::vector<uint8_t> data =
        bytesOfWords({0x1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x2, 0xFFFFFFFF, 0x3, 0xFFFFFFFF});
    BitReader r;
    r.InitBitReader(data.data(), uint32_t(data.size()));
    EXPECT_EQ(r.NextDelimiter(0), 3u); // the last of a row of all-ones words
    EXPECT_EQ(r.NextDelimiter(3), 3u);
    EXPECT_EQ(r.NextDelimiter(4), 5u);
    EXPECT_EQ(r.NextDelimiter(6), 8u); // all ones as the last word is no delimiter
    EXPECT_EQ(r.NextDelimiter(9), 8u);
}

} // namespace
