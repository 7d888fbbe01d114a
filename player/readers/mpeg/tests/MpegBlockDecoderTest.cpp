// Coefficient decoding of one block: codes of the DCT coefficient tables (B-14 first and later
// coefficients, B-15), the MPEG-1 and MPEG-2 escapes, end of block and damaged codes, each read
// through the register cursor and through the stream reader; and both readers on random bits.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MpegBlockDecoder.h"
#include "mpeg/MpegDecoderState.h"
#include "mpeg/MpegInputs.h"
#include "mpeg/MpegTables.h"
#include "mpegtest/MpegTestSupport.h"

namespace {

enum class Syntax { Mpeg1Intra, Mpeg1Inter, Mpeg2IntraB14, Mpeg2IntraB15, Mpeg2Inter };

bool IsIntra(Syntax s) {
    return s == Syntax::Mpeg1Intra || s == Syntax::Mpeg2IntraB14 || s == Syntax::Mpeg2IntraB15;
}
bool IsMpeg2(Syntax s) { return s != Syntax::Mpeg1Intra && s != Syntax::Mpeg1Inter; }

// A decoder state whose quantiser turns every level into itself (MPEG-2) or into its odd
// neighbour toward zero (MPEG-1); intra blocks start with DC size 0.
struct BlockBench {
    explicit BlockBench(Syntax syntax, const std::vector<std::uint8_t>& bytes) : input(bytes) {
        s.base.bits.Attach(&input, nullptr);
        s.base.bits.InitBitBuffer();
        s.base.mpeg2Flag = IsMpeg2(syntax) ? 1 : 0;
        s.base.quantizer_scale = 1;
        const int weight = IsMpeg2(syntax) ? 16 : 8;
        for (auto* m :
             {&s.base.intra_quantizer_matrix, &s.base.non_intra_quantizer_matrix,
              &s.base.chroma_intra_quantizer_matrix, &s.base.chroma_non_intra_quantizer_matrix})
            m->fill(weight);
        s.headers.intra_vlc_format = syntax == Syntax::Mpeg2IntraB15 ? 1 : 0;
        s.headers.chroma_format = mpeg::CHROMA420;
        s.headers.picture_coding_type = IsIntra(syntax) ? mpeg::I_TYPE : mpeg::P_TYPE;
    }
    void Decode(Syntax syntax) {
        std::fill(std::begin(s.base.block[0]), std::end(s.base.block[0]), std::int16_t{0});
        switch (syntax) {
        case Syntax::Mpeg1Intra: mpeg::Decode_MPEG1_Intra_Block(s, 0, dcPred); break;
        case Syntax::Mpeg1Inter: mpeg::Decode_MPEG1_Non_Intra_Block(s, 0); break;
        case Syntax::Mpeg2IntraB14:
        case Syntax::Mpeg2IntraB15: mpeg::Decode_MPEG2_Intra_Block(s, 0, dcPred); break;
        case Syntax::Mpeg2Inter: mpeg::Decode_MPEG2_Non_Intra_Block(s, 0); break;
        }
    }
    mpeg::MpegMemoryInput input;
    mpeg::MpegDecoderState s;
    int dcPred[3] = {0, 0, 0};
};

std::vector<std::uint8_t> BitsToBytes(const std::string& bits) {
    mpeg_test::BitWriter w;
    for (char c : bits)
        if (c == '0' || c == '1') w.Put(c == '1' ? 1u : 0u, 1);
    w.Align();
    return w.bytes;
}

struct BlockCase {
    const char* name;
    Syntax syntax;
    const char* bits; // the block's codes (intra blocks: after the DC size "100")
    std::vector<std::pair<int, int>> levels; // scan position, level
    bool fault;
};

int Reconstructed(Syntax syntax, int level) {
    if (IsMpeg2(syntax)) return level;
    const int m = level < 0 ? -level : level;
    const int odd = std::min((m - 1) | 1, level < 0 ? 2048 : 2047);
    return level < 0 ? -odd : odd;
}

class BlockCodes : public ::testing::TestWithParam<std::tuple<BlockCase, bool>> {};

TEST_P(BlockCodes, DecodeToTheirCoefficientsAndStopAtTheirLength) {
    const auto& [c, streamReader] = GetParam();
    mpeg::UseStreamReaderForBlocks(streamReader);
    // Intra blocks: DC size 0; every block is followed by a marker byte.
    const std::string bits = std::string(IsIntra(c.syntax) ? "100" : "") + c.bits + "1010 0101";
    BlockBench bench(c.syntax, BitsToBytes(bits));
    bench.Decode(c.syntax);
    mpeg::UseStreamReaderForBlocks(false);

    std::int16_t expected[64] = {};
    int sum = 0;
    for (const auto& [position, level] : c.levels) {
        const int value = Reconstructed(c.syntax, level);
        expected[mpeg::kScan[0][position]] = static_cast<std::int16_t>(value);
        sum += value;
    }
    if (IsMpeg2(c.syntax) && !c.fault && (sum & 1) == 0) expected[63] ^= 1;
    EXPECT_EQ(bench.s.FaultFlag != 0, c.fault);
    for (int j = 0; j < 64; ++j) EXPECT_EQ(bench.s.base.block[0][j], expected[j]) << "raster " << j;
    if (!c.fault) {
        EXPECT_EQ(bench.s.base.bits.ShowBits(8), 0xA5u);
    }
}

const BlockCase kBlockCases[] = {
    // B-14, first coefficient of a non-intra block: "1s" is run 0 level 1.
    {"FirstRun0Level1", Syntax::Mpeg2Inter, "10 10", {{0, 1}}, false},
    {"FirstRun0LevelMinus1", Syntax::Mpeg2Inter, "11 10", {{0, -1}}, false},
    {"FirstThenLaterRun0Level1",
     Syntax::Mpeg2Inter,
     "10 110 111 10",
     {{0, 1}, {1, 1}, {2, -1}},
     false},
    {"FirstRun1Level1", Syntax::Mpeg2Inter, "0110 10", {{1, 1}}, false},
    {"FirstLongestCode", Syntax::Mpeg2Inter, "0000 0000 0001 1011 1 10", {{31, -1}}, false},
    {"Run0Level40", Syntax::Mpeg2Inter, "0000 0000 0010 000 0 10", {{0, 40}}, false},
    {"Run1Level18", Syntax::Mpeg2Inter, "0000 0000 0001 0000 1 10", {{1, -18}}, false},
    {"Run16Level2", Syntax::Mpeg2Inter, "0000 0000 0001 0101 0 10", {{16, 2}}, false},
    {"Run6Level3", Syntax::Mpeg2Inter, "10 0000 0000 0001 0100 1 10", {{0, 1}, {7, -3}}, false},
    // B-14 for intra blocks with intra_vlc_format 0: "10" ends the block.
    {"IntraB14EndOfBlock", Syntax::Mpeg2IntraB14, "10", {}, false},
    {"IntraB14Run0Level1", Syntax::Mpeg2IntraB14, "110 0100 1 10", {{1, 1}, {2, -2}}, false},
    {"IntraB14Run2Level5", Syntax::Mpeg2IntraB14, "0000 0000 1010 0 0 10", {{3, 5}}, false},
    // B-15: "10s" is run 0 level 1, "0110" ends the block.
    {"IntraB15Run0Level1", Syntax::Mpeg2IntraB15, "100 101 0110", {{1, 1}, {2, -1}}, false},
    {"IntraB15Run0Level15", Syntax::Mpeg2IntraB15, "1111 1111 0 0110", {{1, 15}}, false},
    {"IntraB15Run5Level2", Syntax::Mpeg2IntraB15, "0000 0010 0 1 0110", {{6, -2}}, false},
    {"IntraB15Run9Level1", Syntax::Mpeg2IntraB15, "1111 000 0 0110", {{10, 1}}, false},
    {"IntraB15Run31Level1", Syntax::Mpeg2IntraB15, "0000 0000 0001 1011 0 0110", {{32, 1}}, false},
    {"IntraB15Run0Level5", Syntax::Mpeg2IntraB15, "1110 1 1 0110", {{1, -5}}, false},
    // MPEG-2 escape: 6-bit run, 12-bit two's complement level.
    {"Mpeg2EscapePositive",
     Syntax::Mpeg2Inter,
     "0000 01 001010 0111 1111 1111 10",
     {{10, 2047}},
     false},
    {"Mpeg2EscapeNegative",
     Syntax::Mpeg2Inter,
     "0000 01 000000 1000 0000 0001 10",
     {{0, -2047}},
     false},
    {"Mpeg2EscapeSmall",
     Syntax::Mpeg2IntraB15,
     "0000 01 000011 1111 1111 1111 0110",
     {{4, -1}},
     false},
    {"Mpeg2EscapeLevelZero", Syntax::Mpeg2Inter, "0000 01 000001 0000 0000 0000", {}, true},
    {"Mpeg2EscapeLevelMinus2048",
     Syntax::Mpeg2Inter,
     "10 0000 01 000001 1000 0000 0000",
     {{0, 1}},
     true},
    {"Mpeg2EscapeRunPastTheBlock",
     Syntax::Mpeg2Inter,
     "10 0000 01 111111 0000 0000 0001",
     {{0, 1}},
     true},
    // MPEG-1 escape: 6-bit run, then 8 bits, or 0x00 / 0x80 and 8 more.
    {"Mpeg1Escape8Bit", Syntax::Mpeg1Inter, "0000 01 000010 0111 1111 10", {{2, 127}}, false},
    {"Mpeg1Escape8BitNegative",
     Syntax::Mpeg1Inter,
     "0000 01 000000 1000 0001 10",
     {{0, -127}},
     false},
    {"Mpeg1Escape16Bit",
     Syntax::Mpeg1Intra,
     "0000 01 000000 0000 0000 1111 1111 10",
     {{1, 255}},
     false},
    {"Mpeg1Escape16BitNegative",
     Syntax::Mpeg1Intra,
     "0000 01 000001 1000 0000 0000 0001 10",
     {{2, -255}},
     false},
    {"Mpeg1Run0Level2", Syntax::Mpeg1Inter, "0100 0 0100 1 10", {{0, 2}, {1, -2}}, false},
    {"Mpeg1RunPastTheBlock", Syntax::Mpeg1Inter, "10 0000 01 111111 0000 0001", {{0, 1}}, true},
    // Damaged codes: no code of the table.
    {"InvalidCodeFirst", Syntax::Mpeg2Inter, "0000 0000 0000 0000 1", {}, true},
    {"InvalidCodeLater", Syntax::Mpeg2IntraB15, "100 0000 0000 0000 0001", {{1, 1}}, true},
    {"InvalidCodeMpeg1", Syntax::Mpeg1Intra, "0000 0000 0000 0000 01", {}, true},
    {"RunPastTheBlock",
     Syntax::Mpeg2Inter,
     "0000 0000 0001 1011 0 0000 0000 0001 1011 0 0000 0000 0001 1011 0",
     {{31, 1}, {63, 1}},
     true},
};

INSTANTIATE_TEST_SUITE_P(All, BlockCodes,
                         ::testing::Combine(::testing::ValuesIn(kBlockCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<BlockCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_StreamReader" : "_Cursor");
                         });

// Random bits, block after block across buffer ends and the end of the input: the cursor gives
// the stream reader's coefficients, faults and position.
class BlockReaders : public ::testing::TestWithParam<Syntax> {};

TEST_P(BlockReaders, CursorDecodesRandomBitsAsTheStreamReader) {
    std::mt19937 random(11);
    std::vector<std::uint8_t> bytes(7000);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random() & random()); // more zeros: longer codes
    const Syntax syntax = GetParam();
    BlockBench viaCursor(syntax, bytes), direct(syntax, bytes);
    for (int block = 0; block < 6000; ++block) {
        viaCursor.Decode(syntax);
        mpeg::UseStreamReaderForBlocks(true);
        direct.Decode(syntax);
        mpeg::UseStreamReaderForBlocks(false);
        ASSERT_EQ(viaCursor.s.FaultFlag, direct.s.FaultFlag) << "block " << block;
        for (int j = 0; j < 64; ++j)
            ASSERT_EQ(viaCursor.s.base.block[0][j], direct.s.base.block[0][j])
                << "block " << block << " raster " << j;
        ASSERT_EQ(viaCursor.dcPred[0], direct.dcPred[0]) << "block " << block;
        ASSERT_EQ(viaCursor.s.base.bits.Window(), direct.s.base.bits.Window()) << "block " << block;
        ASSERT_EQ(viaCursor.s.base.bits.UnconsumedBytes(), direct.s.base.bits.UnconsumedBytes())
            << "block " << block;
        // A fault ends the block; go on from the next bit, as a new slice would.
        for (auto* b : {&viaCursor, &direct}) {
            if (b->s.FaultFlag) b->s.base.bits.FlushBits(1);
            b->s.FaultFlag = 0;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, BlockReaders,
                         ::testing::Values(Syntax::Mpeg1Intra, Syntax::Mpeg1Inter,
                                           Syntax::Mpeg2IntraB14, Syntax::Mpeg2IntraB15,
                                           Syntax::Mpeg2Inter));

} // namespace
