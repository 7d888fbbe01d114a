// Band decoding on hand-made streams: coefficient codings, escapes, runs and the end of a band.
#include "BandCoder.h"
#include "BandDecoder.h"
#include "BitWriter.h"
#include "HuffmanSymbolReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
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

BandRun decodeSymbols(int32_t codingClass, int plane, int32_t width, int32_t height,
                      const std::vector<Symbol>& symbols,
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
    run.error = DecodeBandCoefficients(reader, tables.SelectHuffmanTable(codingClass, plane),
                                       codingClass, band);
    run.wordIndex = reader.wordIndex();
    EXPECT_EQ(std::count(run.plane.begin(), run.plane.end(), Poison), 0)
        << "positions left unwritten";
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
    int32_t expectedValue; // at position 0 when the symbol is a value
    int32_t expectedRun;   // else the run length
};

class Codings : public ::testing::TestWithParam<CodingCase> {};

TEST_P(Codings, SymbolGivesItsValueOrZeroRun) {
    const CodingCase& c = GetParam();
    const uint8_t one = c.codingClass == 0 ? 129 : 33;
    const int32_t width = 70000; // longer than any run
    const BandRun run = decodeSymbols(c.codingClass, 0, width, 1, {c.symbol, {one}});
    ASSERT_EQ(run.error, DecodeError::EndOfData); // the band is longer than the data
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
    ::testing::Values(
        CodingCase{"C0Value", 0, {5}, -123, 0}, CodingCase{"C0ValueHigh", 0, {251}, 123, 0},
        CodingCase{"C0Escape8Low", 0, {0, 8, 127}, 251, 0},
        CodingCase{"C0Escape8Half", 0, {0, 8, 128}, -251, 0},
        CodingCase{"C0Escape8Top", 0, {0, 8, 255}, -124, 0},
        CodingCase{"C0Escape12", 0, {1, 12, 0}, 252, 0},
        CodingCase{"C0Escape12Neg", 0, {1, 12, 4095}, -252, 0},
        CodingCase{"C0Escape16", 0, {128, 16, 0}, 2300, 0},
        CodingCase{"C0Escape16Wraps", 0, {128, 16, 32767}, -30469, 0},
        CodingCase{"C0Escape16NegWraps", 0, {128, 16, 32768}, 30469, 0},
        CodingCase{"C0Run1", 0, {252}, 0, 1}, CodingCase{"C0Run4", 0, {255}, 0, 4},
        CodingCase{"C0Run5", 0, {2, 4, 0}, 0, 5}, CodingCase{"C0Run20", 0, {2, 4, 15}, 0, 20},
        CodingCase{"C0Run276", 0, {3, 8, 255}, 0, 276},
        CodingCase{"C0Run4372", 0, {4, 12, 4095}, 0, 4372},
        CodingCase{"C1ValueNeg", 1, {0}, -32, 0}, CodingCase{"C1ValuePos", 1, {64}, 32, 0},
        CodingCase{"C1Escape14Neg", 1, {254, 14, 0x2000}, -8736, 0},
        CodingCase{"C1Escape14Pos", 1, {254, 14, 0x0000}, 545, 0},
        CodingCase{"C1Escape10Neg", 1, {255, 10, 0x200}, -544, 0},
        CodingCase{"C1Escape10Pos", 1, {255, 10, 0x1FF}, 544, 0},
        CodingCase{"C1Run59", 1, {123}, 0, 59}, CodingCase{"C1Run60", 1, {250, 1, 0}, 0, 60},
        CodingCase{"C1Run1081", 1, {242, 9, 511}, 0, 1081},
        CodingCase{"C1Run18489", 1, {240, 14, 16383}, 0, 18489},
        CodingCase{"C1Run239", 1, {239, 16, 0}, 0, 18490},
        CodingCase{"C1Run239Wraps", 1, {239, 16, 65535}, 0, 18489}),
    [](const auto& info) { return std::string(info.param.name); });

// The coding rules read plainly: a symbol at a time through the word reader, positions counted
// in one run over the band.
DecodeError referenceBand(BitReader& r, const HuffmanTable& table, int32_t codingClass,
                          std::vector<int16_t>& out) {
    size_t pos = 0;
    const auto skip = [&](uint64_t n) {
        for (; n > 0 && pos < out.size(); --n) out[pos++] = 0;
    };
    DecodeError error = DecodeError::None;
    while (pos < out.size() && error == DecodeError::None) {
        uint32_t s = 0;
        uint32_t v = 0;
        if ((error = DecodeHuffmanSymbol(table, r, s)) != DecodeError::None) break;
        const auto extra = [&](unsigned bits) {
            return (error = r.GetBits(bits, v)) == DecodeError::None;
        };
        if (codingClass == 0) {
            if (s == 0 || s == 1 || s == 128) {
                const LiteralEscapeCode& code = LiteralEscapeTable[s == 0 ? 0 : s == 1 ? 1 : 2];
                const int32_t half = 1 << (code.extraBits - 1);
                if (extra(code.extraBits))
                    out[pos++] = int16_t(int32_t(v) < half ? code.below + 1 + int32_t(v)
                                                           : int32_t(v) - half - code.limit);
            } else if (s <= 4) {
                if (extra(4 * (s - 1))) skip((s == 2 ? 5 : s == 3 ? 21 : 277) + v);
            } else if (s >= 252) {
                skip(s - 251);
            } else {
                out[pos++] = int16_t(int32_t(s) - 128);
            }
        } else if (s <= 64 && s != 32) {
            out[pos++] = int16_t(int32_t(s) - 32);
        } else if (s >= 65 && s <= 123) {
            skip(s - 64);
        } else if (s >= 239 && s <= 250) {
            const RunEscapeCode& code = RunEscapeTable[250 - s];
            if (extra(code.extraBits)) skip((code.base + v) & 0xFFFF);
        } else if (s == 254) {
            if (extra(14))
                out[pos++] = int16_t((v & 0x2000) ? int32_t(v) - 16928 : int32_t(v) + 545);
        } else if (s == 255) {
            if (extra(10)) out[pos++] = int16_t((v & 0x200) ? int32_t(v) - 1056 : int32_t(v) + 33);
        } else {
            error = DecodeError::ModellerError;
        }
    }
    std::fill(out.begin() + ptrdiff_t(pos), out.end(), int16_t(0));
    return error;
}

// Extra bits after a symbol, 0 for symbols without.
unsigned extraBitsOf(int32_t codingClass, uint32_t s) {
    if (codingClass == 0) {
        if (s == 0 || s == 1 || s == 128) return s == 0 ? 8 : s == 1 ? 12 : 16;
        return s >= 2 && s <= 4 ? 4 * (s - 1) : 0;
    }
    if (s >= 239 && s <= 250) return RunEscapeTable[250 - s].extraBits;
    return s == 254 ? 14 : s == 255 ? 10 : 0;
}

// Random symbol streams, mostly short codes, some escapes and errors, then cut short, broken by
// a delimiter or followed by more data, decoded into bands of awkward widths inside a wider
// plane: the decoder gives the reference's coefficients, error and reader position, and writes
// nothing beside its band.
TEST(ZunderBands, RandomStreamsDecodeAsTheCodingRules) {
    std::mt19937 rng(24);
    HuffmanTables tables;
    tables.BuildHuffmanTables();
    constexpr int16_t Poison = 0x5A5A;
    constexpr int32_t Margin = 20;
    for (int trial = 0; trial < 3000; ++trial) {
        const int32_t codingClass = int32_t(rng() % 2);
        const int plane = int(rng() % 3);
        const int32_t widths[] = {1, 2, 15, 16, 17, 18, 31, 33, 47, 100};
        const int32_t width = widths[rng() % std::size(widths)];
        const int32_t height = 1 + int32_t(rng() % 5);
        SCOPED_TRACE("trial " + std::to_string(trial) + " class " + std::to_string(codingClass) +
                     " width " + std::to_string(width) + " height " + std::to_string(height));

        const HuffmanEncoder& encoder = enc::encoderFor(codingClass, plane);
        BitWriter out;
        const size_t symbols = rng() % (size_t(width * height) + 8);
        for (size_t i = 0; i < symbols; ++i) {
            uint32_t s = rng() % 256;
            if (rng() % 4 != 0)
                s = codingClass == 0 ? 120 + rng() % 16 : 26 + rng() % 50; // short codes
            if (rng() % 200 == 0) s = codingClass == 0 ? 128 : 32;         // escape or error
            if (!encoder.has(uint8_t(s))) continue;
            encoder.put(out, uint8_t(s));
            const unsigned extra = extraBitsOf(codingClass, s);
            if (extra > 0) out.put(rng() & ((1u << extra) - 1), extra);
        }
        out.alignToWord();
        std::vector<uint8_t> bytes = out.bytes();
        switch (rng() % 4) {
        case 0: // cut, possibly inside a word
            bytes.resize(rng() % (bytes.size() + 1));
            break;
        case 1: { // a delimiter at a word of the band
            const size_t at = 4 * (rng() % (bytes.size() / 4 + 1));
            bytes.insert(bytes.begin() + ptrdiff_t(at),
                         {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x83});
            break;
        }
        case 2: // more data
            for (int k = 0; k < 64; ++k) bytes.push_back(uint8_t(rng()));
            break;
        default: break;
        }

        std::vector<int16_t> want(size_t(width) * size_t(height));
        BitReader expected;
        expected.InitBitReader(bytes.data(), uint32_t(bytes.size()));
        const DecodeError wantError = referenceBand(
            expected, tables.SelectHuffmanTable(codingClass, plane), codingClass, want);

        // Without row flags every position of the band is written; with them only the flagged
        // rows are, and a row left unflagged holds only zeros in the reference.
        for (bool flagged : {false, true}) {
            SCOPED_TRACE(flagged ? "row flags" : "no row flags");
            std::vector<int16_t> planeData(size_t(width + Margin) * size_t(height + 1), Poison);
            BandRecord band;
            band.width = width;
            band.height = height;
            band.plane = plane;
            band.stride = width + Margin;
            band.base = planeData.data();
            BitReader actual;
            actual.InitBitReader(bytes.data(), uint32_t(bytes.size()));
            std::array<bool, 6>
                rowValues{}; // height <= 5: one guard flag after the band's rows at least
            const DecodeError error =
                DecodeBandCoefficients(actual, tables.SelectHuffmanTable(codingClass, plane),
                                       codingClass, band, flagged ? rowValues.data() : nullptr);
            ASSERT_EQ(error, wantError);
            ASSERT_EQ(actual.wordIndex(), expected.wordIndex());
            ASSERT_EQ(actual.bitCount(), expected.bitCount());
            for (int32_t r = 0; r <= height; ++r) {
                const bool written = r < height && (!flagged || rowValues[size_t(r)]);
                for (int32_t c = 0; c < width + Margin; ++c) {
                    const int16_t got = planeData[size_t(r) * size_t(width + Margin) + size_t(c)];
                    const int16_t wanted =
                        want[std::min(size_t(r) * size_t(width) + size_t(c), want.size() - 1)];
                    if (c < width && written) {
                        ASSERT_EQ(got, wanted) << "row " << r << " column " << c;
                    } else if (c < width && r < height) {
                        ASSERT_EQ(wanted, 0) << "row " << r << " holds values but is not flagged";
                        ASSERT_EQ(got, Poison)
                            << "unflagged row " << r << " written at column " << c;
                    } else {
                        ASSERT_EQ(got, Poison)
                            << "written beside the band at row " << r << " column " << c;
                    }
                }
            }
            for (size_t r = size_t(height); r < rowValues.size(); ++r)
                ASSERT_FALSE(rowValues[r]) << "flag " << r;
        }
    }
}

} // namespace
