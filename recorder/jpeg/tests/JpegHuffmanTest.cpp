// The lookahead tables and the row reader against the 8-bit lookup, the tree and the integer
// reader they replace, on streams made of each table's own codes, invalid codes, stuffed FF
// bytes, a marker or the end of the data.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <random>
#include <string>

#include "JpegProbe.h"
#include <jpegtest/JpegStreams.h>
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

struct HuffSpec {
    std::string name;
    std::array<int, 17> counts; // index 1-16
    std::vector<int> symbols;
};

// Kraft-valid random code: lengths from minLength to 16, as many symbols as fit.
HuffSpec RandomSpec(unsigned seed, int minLength, int symbolCount) {
    std::mt19937 random(seed);
    HuffSpec spec{"random " + std::to_string(seed), {}, {}};
    uint32_t used = 0;
    for (int i = 0; i < symbolCount; ++i) {
        const int length =
            minLength + static_cast<int>(random() % static_cast<unsigned>(17 - minLength));
        if (used + (1u << (16 - length)) > (1u << 16)) continue;
        used += 1u << (16 - length);
        ++spec.counts[static_cast<size_t>(length)];
        spec.symbols.push_back(static_cast<int>(random() % 256));
    }
    return spec;
}

std::vector<HuffSpec> Specs() {
    std::vector<HuffSpec> specs;
    // One code of every length 1-15 and two of 16: complete, the longest far past the lookahead.
    specs.push_back({"every length",
                     {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
                     {0x00, 0x11, 0x22, 0x03, 0xF0, 0x05, 0x16, 0x07, 0x08, 0x19, 0x0A, 0x01, 0x0C,
                      0x02, 0x04, 0x06, 0x10}});
    specs.push_back({"luminance DC",
                     {0, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}});
    // Most codes belong to no symbol, and symbol 0 has no code (its code size is 0).
    specs.push_back({"sparse without symbol 0",
                     {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
                     {0x12, 0x31, 0x45}});
    // A symbol listed twice keeps the size of its later code, also for its short one.
    specs.push_back({"symbol twice",
                     {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0},
                     {0x21, 0x03, 0x21, 0x05}});
    specs.push_back({"only long codes",
                     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 3},
                     {0x01, 0x13, 0x0F, 0x2A, 0x00, 0x10, 0x37, 0xFF}});
    for (unsigned seed = 1; seed <= 4; ++seed) specs.push_back(RandomSpec(seed, 2, 200));
    return specs;
}

struct Code {
    uint32_t bits;
    int length;
};

// Canonical codes in the order of the symbol list.
std::vector<Code> Codes(const HuffSpec& spec) {
    std::vector<Code> codes;
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < spec.counts[static_cast<size_t>(length)]; ++i)
            codes.push_back({code++, length});
        code <<= 1;
    }
    return codes;
}

class BitWriter {
public:
    void Put(uint32_t bits, int n) {
        for (int i = n - 1; i >= 0; --i) {
            byte_ = (byte_ << 1) | ((bits >> i) & 1);
            if (++count_ == 8) {
                out.push_back(static_cast<uint8_t>(byte_));
                if (byte_ == 0xFF) out.push_back(0x00);
                byte_ = 0;
                count_ = 0;
            }
        }
    }
    Bytes out;

private:
    uint32_t byte_ = 0;
    int count_ = 0;
};

// The table's codes with random magnitude bits, random bits (invalid codes among them) and
// runs of 1 bits that make stuffed FF bytes at every offset of the reader's refills.
Bytes EntropyFor(const HuffSpec& spec, unsigned seed, int codes, bool marker) {
    std::mt19937 random(seed);
    const std::vector<Code> all = Codes(spec);
    BitWriter writer;
    for (int i = 0; i < codes; ++i) {
        const unsigned pick = random() % 10;
        if (pick < 6) {
            const Code& code = all[random() % all.size()];
            writer.Put(code.bits, code.length);
            writer.Put(random(), static_cast<int>(random() % 17));
        } else if (pick < 8) {
            writer.Put(random(), 16);
        } else {
            writer.Put(0xFFFF, 8 + static_cast<int>(random() % 9));
        }
    }
    Bytes entropy = writer.out;
    if (marker) Append(entropy, {0xFF, 0xD3, 0x12, 0x34});
    return entropy;
}

class HuffmanLookaheadTest : public ::testing::TestWithParam<int> {
protected:
    // A decoder after its frame header, over the entropy bytes, its reader primed.
    CJpegDecoder& Over(const Bytes& entropy, bool mmx) {
        Bytes& data = data_.emplace_back(HeaderWith(0xC0, SofPayload(8, 8, {{1, 0x11, 0}})));
        data.insert(data.end(), entropy.begin(), entropy.end());
        streams_.push_back(
            std::make_unique<CMemInputStream>(data.data(), static_cast<uint32_t>(data.size())));
        decoders_.push_back(std::make_unique<CJpegDecoder>(streams_.back().get(), false));
        EXPECT_EQ(decoders_.back()->GetError(), 0);
        CJpegDecoderProbe::StartEntropy(*decoders_.back(), mmx);
        return *decoders_.back();
    }

    void Build(CJpegDecoder& d, const HuffSpec& spec, int slot, JpegHuffTable& table) {
        std::array<uint8_t, 17> counts{};
        std::array<uint8_t, 256> symbols{};
        for (size_t i = 1; i <= 16; ++i) counts[i] = static_cast<uint8_t>(spec.counts[i]);
        for (size_t i = 0; i < spec.symbols.size(); ++i)
            symbols[i] = static_cast<uint8_t>(spec.symbols[i]);
        CJpegDecoderProbe::BuildTable(d, slot, counts.data(), symbols.data(), &table);
    }

    // Random steps on both readers: symbols, symbols with their values (DC and AC sizes), a
    // block's coefficient steps and raw bits. The row reader stands where the integer reader
    // stands after every Save.
    void Compare(const HuffSpec& spec, bool mmx, bool marker) {
        const Bytes entropy = EntropyFor(spec, 11, 6000, marker);
        CJpegDecoder& reference = Over(entropy, false);
        CJpegDecoder& fast = Over(entropy, mmx);
        auto dc = std::make_unique<JpegHuffTable>();
        auto ac = std::make_unique<JpegHuffTable>();
        Build(reference, spec, 0, *dc);
        Build(reference, spec, 4, *ac);
        JpegFastReader reader(fast, mmx ? 6 : 2);
        std::mt19937 random(5);
        for (int step = 0; step < 12000; ++step) {
            const unsigned op = random() % 6;
            if (op == 5) {
                int value = 0;
                const int advance = reader.CoefficientStep(ac.get(), value);
                const int symbol = CJpegDecoderProbe::TreeSymbol(reference, ac.get());
                const int size = symbol & 15;
                const int run = symbol >> 4;
                ASSERT_EQ(advance, size != 0 || run == 15 ? run : JpegEndOfBlock) << step;
                ASSERT_EQ(value, JpegExtend(CJpegDecoderProbe::EntropyBits(reference, size), size))
                    << step;
            } else if (op == 0) {
                const int n = static_cast<int>(random() % 17);
                ASSERT_EQ(reader.Take(n), CJpegDecoderProbe::EntropyBits(reference, n)) << step;
            } else if (op == 1) {
                ASSERT_EQ(reader.Symbol(ac.get()),
                          CJpegDecoderProbe::TreeSymbol(reference, ac.get()))
                    << step;
            } else {
                const bool isAc = op == 2;
                const JpegHuffTable* table = isAc ? ac.get() : dc.get();
                const int sizeMask = isAc ? 15 : 0xFF;
                int value = 0;
                const int symbol = reader.SymbolWithValue(table, sizeMask, value);
                const int expected = CJpegDecoderProbe::TreeSymbol(reference, table);
                ASSERT_EQ(symbol, expected) << step;
                const int size = expected & sizeMask;
                const int expectedValue =
                    size <= 16 ? JpegExtend(CJpegDecoderProbe::EntropyBits(reference, size), size)
                               : 0;
                ASSERT_EQ(value, expectedValue) << step;
            }
            if (step % 97 == 0) {
                reader.Save();
                if (!mmx) {
                    ASSERT_EQ(CJpegDecoderProbe::IntegerReaderState(fast),
                              CJpegDecoderProbe::IntegerReaderState(reference))
                        << step;
                }
                reader.Load();
            }
        }
    }
    std::list<Bytes> data_;
    std::vector<std::unique_ptr<CMemInputStream>> streams_;
    std::vector<std::unique_ptr<CJpegDecoder>> decoders_;
};

TEST_P(HuffmanLookaheadTest, IntegerWindowEndingAtTheDataEnd) {
    Compare(Specs()[static_cast<size_t>(GetParam())], false, false);
}
TEST_P(HuffmanLookaheadTest, IntegerWindowEndingAtAMarker) {
    Compare(Specs()[static_cast<size_t>(GetParam())], false, true);
}
TEST_P(HuffmanLookaheadTest, MmxWindowEndingAtTheDataEnd) {
    Compare(Specs()[static_cast<size_t>(GetParam())], true, false);
}
TEST_P(HuffmanLookaheadTest, MmxWindowEndingAtAMarker) {
    Compare(Specs()[static_cast<size_t>(GetParam())], true, true);
}

INSTANTIATE_TEST_SUITE_P(Tables, HuffmanLookaheadTest,
                         ::testing::Range(0, static_cast<int>(Specs().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = Specs()[static_cast<size_t>(info.param)].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
