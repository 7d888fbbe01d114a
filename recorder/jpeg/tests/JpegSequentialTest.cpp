// Sequential entropy decoding on hand-made streams (every code 8 bits, so one byte is one
// symbol) and restart markers.
#include <gtest/gtest.h>

#include <functional>

#include "JpegInternal.h"
#include "JpegProbe.h"
#include <jpegtest/JpegStreams.h>
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

struct Decoded {
    int error = 0;
    int rows = 0;
    std::vector<std::vector<int16_t>> blocks; // block 0 after each MCU row
};

// Begin has to succeed before lines can be read. DecodeLine then returns 0 for each line, 1 at the
// normal end and another value on failure, in which case the rows collected so far stay in the
// result.
Decoded DecodeRows(const Bytes& jpeg, bool mmx) {
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, mmx);
    Decoded out;
    if (decoder.Begin() != 0) {
        out.error = decoder.GetError();
        return out;
    }
    unsigned char* line = nullptr;
    int length = 0;
    int result = 0;
    for (int y = 0; (result = decoder.DecodeLine(&line, &length)) == 0; ++y) {
        if (y % 8 == 0) {
            const int16_t* block = CJpegDecoderProbe::Block(decoder, 0);
            out.blocks.emplace_back(block, block + 64);
            ++out.rows;
        }
    }
    if (result != 1) out.error = decoder.GetError();
    return out;
}

class SequentialTest : public ::testing::TestWithParam<bool> {
protected:
    // Tests change its fields before calling Decode, since Build reads them at that moment.
    GreyStream grey;
    Decoded Decode(const Bytes& entropy) { return DecodeRows(grey.Build(entropy), GetParam()); }
    // GreyStream returns int. The cast lets the result stand in a braced Bytes list, where a
    // narrowing conversion would not compile.
    uint8_t Ac(int run, int size) const { return static_cast<uint8_t>(grey.Ac(run, size)); }
    uint8_t Eob() const { return Ac(0, 0); }
    uint8_t Zrl() const { return Ac(15, 0); }
};

TEST_P(SequentialTest, RunEndingOnPosition63IsAccepted) {
    // DC category 0 leaves k at 1, three ZRLs move it to 17, 33 and 49, and a run of 14 reaches
    // 63. The value byte 0x80 has its top bit set, so it reads as +128. The block is full, so no
    // EOB follows.
    const Decoded d = Decode({0, Zrl(), Zrl(), Zrl(), Ac(14, 8), 0x80});
    ASSERT_EQ(d.error, 0);
    EXPECT_EQ(d.blocks[0][JpegZigZag[63]], 128);
}

TEST_P(SequentialTest, RunPastPosition63IsCorrupt) {
    // From k = 49 a run of 15 lands on 64, one past the last coefficient.
    EXPECT_EQ(Decode({0, Zrl(), Zrl(), Zrl(), Ac(15, 8), 0x80}).error,
              JpegDecodeError::CorruptData);
    EXPECT_EQ(Decode({0, Zrl(), Zrl(), Zrl(), Ac(14, 8), 0x80, Zrl()}).error,
              0); // block ended at 64
    // The run of 1 stores at 2 and leaves k at 3. The ZRLs then go to 19, 35, 51 and 67,
    // overshooting 64.
    EXPECT_EQ(Decode({0, Ac(1, 8), 1, Zrl(), Zrl(), Zrl(), Zrl()}).error,
              JpegDecodeError::CorruptData);
}

TEST_P(SequentialTest, ZrlAtPosition48EndsTheBlockWithoutEob) {
    // k: 1 -> 17 -> 33 -> (run 14) 47 -> 48 -> ZRL covers 48..63.
    const Decoded d = Decode({0, Zrl(), Zrl(), Ac(14, 8), 0xFF, Zrl()});
    ASSERT_EQ(d.error, 0);
    EXPECT_EQ(d.blocks[0][JpegZigZag[47]], 255);
}

TEST_P(SequentialTest, SizeZeroRunsActAsEob) {
    // Run 0 puts 0x90 at position 1. The run 5, size 0 symbol then closes the block instead of
    // skipping five coefficients.
    const Decoded d = Decode({0, Ac(0, 8), 0x90, Ac(5, 0)});
    ASSERT_EQ(d.error, 0);
    EXPECT_EQ(d.blocks[0][1], 0x90);
}

TEST_P(SequentialTest, DcCategoryAbove16IsCorrupt) {
    // Category 17 has a code in the stream's DC table, so the failure comes from the category
    // itself and not from an unknown code. Category 16 is the largest accepted and takes two value
    // bytes.
    EXPECT_EQ(Decode({17}).error, JpegDecodeError::CorruptData);
    EXPECT_EQ(Decode({16, 0x80, 0x00, Eob()}).error, 0);
}

TEST_P(SequentialTest, NextBlockClearsWhatThePreviousLeftInTheBuffer) {
    // Two MCU rows of one block each, so both blocks pass through buffer slot 0.
    grey.height = 16;
    Bytes entropy = {0};
    // Fills zigzag positions 1 to 20 with 0x85. The second block is only DC category 0 and EOB, so
    // a nonzero AC value found there can only be left over from the first.
    for (int i = 0; i < 20; ++i) Append(entropy, {Ac(0, 8), 0x85});
    Append(entropy, {Eob(), 0, Eob()});
    const Decoded d = Decode(entropy);
    ASSERT_EQ(d.error, 0);
    ASSERT_EQ(d.rows, 2);
    EXPECT_EQ(d.blocks[0][JpegZigZag[20]], 0x85);
    for (int i = 1; i < 64; ++i) EXPECT_EQ(d.blocks[1][i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Readers, SequentialTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "mmx" : "integer");
                         });

TEST(JpegSequential, DcIsStoredUnscaledForMmxAndAsLow16BitsOfTheProductOtherwise) {
    GreyStream grey;
    grey.quant0 = 300;
    const Bytes jpeg = grey.Build({8, 0xC8, 0}); // DC diff 200, then EOB
    EXPECT_EQ(DecodeRows(jpeg, true).blocks[0][0], 200);
    // 200 * 300 = 60000 does not fit in int16_t, and its low 16 bits read as -5536.
    EXPECT_EQ(DecodeRows(jpeg, false).blocks[0][0], static_cast<int16_t>(60000));
}

// Rows of 8 x 8 grey MCUs with a restart interval of one MCU: each MCU is DC category 8 with
// the given byte, then EOB.
Bytes RestartStream(int mcus, const std::function<Bytes(int)>& markerBefore) {
    GreyStream grey;
    grey.width = 8 * mcus;
    grey.restartInterval = 1;
    Bytes entropy;
    for (int m = 0; m < mcus; ++m) {
        // Markers go between MCUs: none before the first and none after the last.
        if (m > 0) {
            const Bytes marker = markerBefore(m);
            entropy.insert(entropy.end(), marker.begin(), marker.end());
        }
        // The byte is the DC difference from a predictor of 0. Starting at 0x90 keeps the top bit
        // set, so the value is positive and differs for each MCU.
        Append(entropy, {8, 0x90 + m, static_cast<int>(grey.Ac(0, 0))});
    }
    return grey.Build(entropy);
}

// The marker before MCU m is RST((m - 1) mod 8): m = 1 gives RST0, m = 8 RST7 and m = 9 RST0
// again. The fill bytes are extra 0xFF in front of it.
Bytes Marker(int m, size_t fill = 0) {
    Bytes b(fill, 0xFF);
    Append(b, {0xFF, 0xD0 + (m - 1) % 8});
    return b;
}

TEST(JpegSequential, RestartMarkersCycleAndResetThePredictor) {
    for (bool mmx : {true, false}) {
        const Bytes jpeg = RestartStream(10, [](int m) { return Marker(m); });
        CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
        CJpegDecoder decoder(&stream, mmx);
        ASSERT_EQ(decoder.Begin(), 0);
        unsigned char* line = nullptr;
        int length = 0;
        // One call decodes the whole row of ten MCUs, so all their blocks can be inspected
        // afterwards. Without a predictor reset, block 1 would hold 0x90 + 0x91 = 289 instead of
        // 0x91.
        ASSERT_EQ(decoder.DecodeLine(&line, &length), 0);
        EXPECT_EQ(decoder.GetError(), 0);
        EXPECT_EQ(CJpegDecoderProbe::RestartsSeen(decoder), 1); // RST0..RST7, RST0 again
        for (int m = 0; m < 10; ++m)
            EXPECT_EQ(CJpegDecoderProbe::Block(decoder, m)[0], 0x90 + m) << m;
    }
}

TEST(JpegSequential, RestartSearchBudget) {
    for (bool mmx : {true, false}) {
        // 1,535 fill bytes after the first FF are accepted, 1,536 are not.
        EXPECT_EQ(DecodeRows(RestartStream(3, [](int m) { return Marker(m, 1535); }), mmx).error,
                  0);
        EXPECT_EQ(DecodeRows(RestartStream(3, [](int m) { return Marker(m, 1536); }), mmx).error,
                  JpegDecodeError::RestartMarker);
        // The marker is well formed but one ahead in the cycle: RST1 stands where RST0 is due.
        EXPECT_EQ(DecodeRows(RestartStream(3, [](int m) { return Marker(m + 1); }), mmx).error,
                  JpegDecodeError::RestartMarker);
        EXPECT_EQ(DecodeRows(RestartStream(3, [](int) { return Bytes{}; }), mmx).error,
                  JpegDecodeError::RestartMarker);
    }
}

// Data bytes left before a restart marker count against the search budget, so where the
// readers stand after an MCU decides whether a picture with trailing garbage still decodes:
// the integer window takes 2 bytes at a time, the MMX window 6.
TEST(JpegSequential, GarbageBeforeARestartCountsFromWhereTheReaderStands) {
    struct Case {
        int acValues; // AC coefficients of the first MCU, each a symbol and a value byte
        bool mmx;
        int largestGarbage;
    };
    // The first MCU takes 3 + 2 * acValues bytes, and each limit is 1,535 plus the garbage already
    // taken into the window. With one value on the MMX path the MCU ends at byte 5 and the reader
    // stands at 12, so 7 + 1,535 = 1,542. The integer reader is 3 bytes ahead in each case, giving
    // 1,538.
    const Case cases[] = {
        {0, false, 1538}, {1, false, 1538}, {2, false, 1538}, {5, false, 1538}, {0, true, 1538},
        {1, true, 1542},  {2, true, 1540},  {3, true, 1538},  {4, true, 1542},
    };
    for (const Case& c : cases) {
        auto jpeg = [&c](int garbage) {
            GreyStream grey;
            grey.width = 16;
            grey.restartInterval = 1;
            Bytes entropy = {8, 0x80};
            for (int i = 0; i < c.acValues; ++i) Append(entropy, {grey.Ac(0, 8), 0x90});
            entropy.push_back(static_cast<uint8_t>(grey.Ac(0, 0)));
            // 0x11 is not 0xFF, so the garbage cannot be taken for the start of a marker.
            entropy.insert(entropy.end(), static_cast<size_t>(garbage), 0x11);
            Append(entropy, {0xFF, 0xD0, 0, grey.Ac(0, 0)});
            return grey.Build(entropy);
        };
        EXPECT_EQ(DecodeRows(jpeg(c.largestGarbage), c.mmx).error, 0) << c.acValues << " " << c.mmx;
        // One byte more must fail, which pins the limit from both sides.
        EXPECT_EQ(DecodeRows(jpeg(c.largestGarbage + 1), c.mmx).error,
                  JpegDecodeError::RestartMarker)
            << c.acValues << " " << c.mmx;
    }
}

} // namespace
