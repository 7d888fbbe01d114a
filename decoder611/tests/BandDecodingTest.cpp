// Band decoding on hand-made streams: coefficient codings, escapes, runs and the end of a band.
#include "BandCoder.h"
#include "BandDecoder.h"
#include "BitWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace zunder;
using enc::BitWriter;
using enc::HuffmanEncoder;

struct Symbol {
    uint8_t symbol;
    uint8_t extraBits = 0;
    uint32_t extra = 0;
};

// A band of width x height in its own small plane, filled from the symbols. The plane starts
// with a poison value: the decoder writes every position, zeros included, whatever the outcome.
struct BandRun {
    std::vector<int16_t> plane;
    DecodeError error;
    uint32_t wordIndex;
};

BandRun decodeSymbols(int32_t codingClass, int plane, int32_t width, int32_t height, const std::vector<Symbol>& symbols,
                      std::vector<uint32_t> trailingWords = {}) {
    BitWriter out;
    const HuffmanEncoder& table = enc::encoderFor(codingClass, plane);
    for (const Symbol& s : symbols) {
        table.put(out, s.symbol);
        out.put(s.extra, s.extraBits);
    }
    out.alignToWord();
    for (uint32_t w : trailingWords) out.putWord(w);
    const std::vector<uint8_t> bytes = out.bytes();

    constexpr int16_t Poison = 0x5A5A;
    BandRun run{std::vector<int16_t>(size_t(width) * size_t(height), Poison), DecodeError::None, 0};
    BandRecord band;
    band.width = width;
    band.height = height;
    band.plane = plane;
    band.stride = width;
    band.base = run.plane.data();
    HuffmanTables tables;
    tables.BuildHuffmanTables();
    BitReader reader;
    reader.InitBitReader(bytes.data(), uint32_t(bytes.size()));
    run.error = DecodeBandCoefficients(reader, tables.SelectHuffmanTable(codingClass, plane), codingClass, band);
    run.wordIndex = reader.wordIndex();
    EXPECT_EQ(std::count(run.plane.begin(), run.plane.end(), Poison), 0) << "positions left unwritten";
    return run;
}

TEST(ZunderBands, Class0RunEndsBandAndRestIsDropped) {
    // 4 x 2: value 1, then two runs of 4; the second reaches position 9 of 8.
    const BandRun run = decodeSymbols(0, 0, 4, 2, {{129}, {255}, {255}, {129}});
    EXPECT_EQ(run.error, DecodeError::None);
    EXPECT_EQ(run.plane, (std::vector<int16_t>{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ZunderBands, Class1Symbol253EndsBandWithModellerError) {
    const BandRun run = decodeSymbols(1, 1, 3, 2, {{33}, {253}, {40}});
    EXPECT_EQ(run.error, DecodeError::ModellerError);
    EXPECT_EQ(run.plane, (std::vector<int16_t>{1, 0, 0, 0, 0, 0}));
}

TEST(ZunderBands, DelimiterInsideBandAbandonsIt) {
    // 2 values, then the data meets a delimiter where the band continues.
    const BandRun run = decodeSymbols(1, 0, 100, 1, {{33}, {34}}, {0xFFFFFFFF, 0x83000000});
    EXPECT_EQ(run.error, DecodeError::UnexpectedDelimiter);
    EXPECT_EQ(run.plane[0], 1);
    EXPECT_EQ(run.plane[1], 2);
}

TEST(ZunderBands, AllOnesWordFollowedByAllOnesIsData) {
    // The first word is data: its all-ones pattern decodes as table B's last symbol 255 with 10
    // extra bits 0x3FF, value -33. The second word, followed by a zero word, is a delimiter.
    const BandRun run = decodeSymbols(1, 0, 2, 1, {}, {0xFFFFFFFF, 0xFFFFFFFF, 0x00000000});
    EXPECT_EQ(run.plane[0], -33);
    EXPECT_EQ(run.error, DecodeError::UnexpectedDelimiter);
    EXPECT_EQ(run.wordIndex, 1u);
}

TEST(ZunderBands, EndOfDataInsideBand) {
    const BandRun run = decodeSymbols(0, 0, 100, 1, {{129}, {130}});
    EXPECT_EQ(run.error, DecodeError::EndOfData);
    EXPECT_EQ(run.plane[0], 1);
    EXPECT_EQ(run.plane[1], 2);
}

// One symbol (with its extra bits) and then value 1 (class 0: 129, class 1: 33): the value
// lands at the position after the run, or the coded value is at position 0.
struct CodingCase {
    const char* name;
    int32_t codingClass;
    Symbol symbol;
    int32_t expectedValue;  // at position 0 when the symbol is a value
    int32_t expectedRun;    // else the run length
};

class Codings : public ::testing::TestWithParam<CodingCase> {};

TEST_P(Codings, DecodeAsSpecified) {
    const CodingCase& c = GetParam();
    const uint8_t one = c.codingClass == 0 ? 129 : 33;
    const int32_t width = 70000;  // longer than any run
    const BandRun run = decodeSymbols(c.codingClass, 0, width, 1, {c.symbol, {one}});
    ASSERT_EQ(run.error, DecodeError::EndOfData);  // the band is longer than the data
    if (c.expectedRun == 0) {
        EXPECT_EQ(run.plane[0], c.expectedValue);
        EXPECT_EQ(run.plane[1], 1);
    } else {
        for (int32_t i = 0; i < c.expectedRun; ++i) ASSERT_EQ(run.plane[size_t(i)], 0) << i;
        EXPECT_EQ(run.plane[size_t(c.expectedRun)], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Codings,
    ::testing::Values(CodingCase{"C0Value", 0, {5}, -123, 0},
                      CodingCase{"C0ValueHigh", 0, {251}, 123, 0},
                      CodingCase{"C0Escape8Low", 0, {0, 8, 127}, 251, 0},
                      CodingCase{"C0Escape8Half", 0, {0, 8, 128}, -251, 0},
                      CodingCase{"C0Escape8Top", 0, {0, 8, 255}, -124, 0},
                      CodingCase{"C0Escape12", 0, {1, 12, 0}, 252, 0},
                      CodingCase{"C0Escape12Neg", 0, {1, 12, 4095}, -252, 0},
                      CodingCase{"C0Escape16", 0, {128, 16, 0}, 2300, 0},
                      CodingCase{"C0Escape16Wraps", 0, {128, 16, 32767}, -30469, 0},
                      CodingCase{"C0Escape16NegWraps", 0, {128, 16, 32768}, 30469, 0},
                      CodingCase{"C0Run1", 0, {252}, 0, 1},
                      CodingCase{"C0Run4", 0, {255}, 0, 4},
                      CodingCase{"C0Run5", 0, {2, 4, 0}, 0, 5},
                      CodingCase{"C0Run20", 0, {2, 4, 15}, 0, 20},
                      CodingCase{"C0Run276", 0, {3, 8, 255}, 0, 276},
                      CodingCase{"C0Run4372", 0, {4, 12, 4095}, 0, 4372},
                      CodingCase{"C1ValueNeg", 1, {0}, -32, 0},
                      CodingCase{"C1ValuePos", 1, {64}, 32, 0},
                      CodingCase{"C1Escape14Neg", 1, {254, 14, 0x2000}, -8736, 0},
                      CodingCase{"C1Escape14Pos", 1, {254, 14, 0x0000}, 545, 0},
                      CodingCase{"C1Escape10Neg", 1, {255, 10, 0x200}, -544, 0},
                      CodingCase{"C1Escape10Pos", 1, {255, 10, 0x1FF}, 544, 0},
                      CodingCase{"C1Run59", 1, {123}, 0, 59},
                      CodingCase{"C1Run60", 1, {250, 1, 0}, 0, 60},
                      CodingCase{"C1Run1081", 1, {242, 9, 511}, 0, 1081},
                      CodingCase{"C1Run18489", 1, {240, 14, 16383}, 0, 18489},
                      CodingCase{"C1Run239", 1, {239, 16, 0}, 0, 18490},
                      CodingCase{"C1Run239Wraps", 1, {239, 16, 65535}, 0, 18489}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
