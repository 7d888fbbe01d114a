// DecHdr: the header check and every field of DecHdrInfo.
#include "DecoderFixture.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// A caller's record with every byte 0xAB shows which bytes DecHdr writes.
DecHdrInfo poisonedInfo() {
    DecHdrInfo info;
    // 0xAB differs from 0, 1 and the 0xFF bytes of -1, so a byte that DecHdr sets to one of those
    // cannot pass for one it left alone.
    std::memset(&info, 0xAB, sizeof info);
    return info;
}

// One row of the table. The name ends up in the test's name, so it must be unique and hold only
// characters that gtest accepts there. prepare runs on the default header before DecHdr, and check
// sees the record after DecHdr has returned 1.
struct HeaderCase {
    std::string name;
    std::function<void(Hdr611&, DecHdrInfo&)> prepare;
    std::function<void(const DecHdrInfo&)> check;
};

// Deriving from DecoderTest resets the process-wide decoder before and after each case, so the
// rows do not depend on their order.
class DecHdrTable : public DecoderTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(DecHdrTable, FillsInfo) {
    Hdr611 header = defaultHeader();
    DecHdrInfo info = poisonedInfo();
    GetParam().prepare(header, info);
    // ASSERT stops here if the header is refused, since check would then be reading the poison
    // pattern.
    ASSERT_EQ(DecHdr(&header, &info), 1);
    GetParam().check(info);
}

void none(Hdr611&, DecHdrInfo&) {}

// Each row states just its difference from defaultHeader: first of a run, block 100, rate code 1,
// quality code 0. A new row inherits these values, and changing the fixture's defaults shifts the
// expected numbers here.
const std::vector<HeaderCase> headerCases = {
    {"Defaults", none,
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.Fps, 30);
         // 18000 is 0x4650, and its low byte 0x50 is 80.
         EXPECT_EQ(i.Quality, 80);         // 18000 & 0xFF
         EXPECT_EQ(i.BitRate, 30u * 300u); // the division first
         // The length is one block less than BlockCount: 41 gives 40 x 512 = 20480 bytes and 1
         // gives 0. A count of 0 gives -512, which as an unsigned value is 0xFFFFFE00.
         EXPECT_EQ(i.DataLength, 40u * 512u);
         EXPECT_EQ(i.Continued, 0);
         EXPECT_EQ(i.FirstOfRun, 1);
         EXPECT_EQ(i.AuxMissing, 0);
         // A block number of -1 means no block and yields -1 itself; put through the distance
         // formula it would give (100 + 1) x 512 = 51712.
         EXPECT_EQ(i.PrevDistance, -1);
         EXPECT_EQ(i.LinkDistanceA, -1);
         // Bytes that are not fields keep the caller's values.
         EXPECT_EQ(i.Reserved3, 0xAB);
         EXPECT_EQ(i.Reserved15, 0xAB);
         for (uint8_t b : i.Reserved329) EXPECT_EQ(b, 0xAB);
     }},
    {"BlockCountOneIsNoData", [](Hdr611& h, DecHdrInfo&) { h.BlockCount = 1; },
     [](const DecHdrInfo& i) { EXPECT_EQ(i.DataLength, 0u); }},
    {"BlockCountZeroWraps", [](Hdr611& h, DecHdrInfo&) { h.BlockCount = 0; },
     [](const DecHdrInfo& i) { EXPECT_EQ(i.DataLength, 0xFFFFFE00u); }},
    {"ContFlag", [](Hdr611& h, DecHdrInfo&) { h.ContFlag = 0x100; },
     [](const DecHdrInfo& i) { EXPECT_EQ(i.Continued, 1); }},
    {"Distances",
     [](Hdr611& h, DecHdrInfo&) {
         // Distances are (own block - other block) x 512 with own block 100: 97 gives 3 x 512 =
         // 1536, 101 gives -512. Block 0 is a real block, 100 x 512 = 51200 away; the untouched
         // LinkBlockC stays -1.
         h.PrevBlock = 97;
         h.AuxBlock = -1;
         h.LinkBlockA = 101;
         h.LinkBlockB = 0;
     },
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.PrevDistance, 1536);
         EXPECT_EQ(i.LinkDistanceA, -512);
         EXPECT_EQ(i.LinkDistanceB, 51200);
         EXPECT_EQ(i.LinkDistanceC, -1);
         EXPECT_EQ(i.FirstOfRun, 0);
         // AuxBlock is -1 in the defaults too, yet AuxMissing is 0 there: a missing block counts
         // just when PrevBlock shows that the run has already begun.
         EXPECT_EQ(i.AuxMissing, 1);
     }},
    {"AuxPresent",
     [](Hdr611& h, DecHdrInfo&) {
         h.PrevBlock = 7;
         h.AuxBlock = 3;
     },
     [](const DecHdrInfo& i) { EXPECT_EQ(i.AuxMissing, 0); }},
    {"RateAndQualityTables",
     [](Hdr611& h, DecHdrInfo&) {
         h.RateCode = 9;
         h.QualityCode = 4;
     },
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.Fps, 2);
         // 5760 is 0x1680, so the low byte is 0x80. BitRate still uses the full quality value, not
         // this truncated byte.
         EXPECT_EQ(i.Quality, 128); // 5760 & 0xFF
         EXPECT_EQ(i.BitRate, 2u * 96u);
     }},
    {"RateCodeOutsideTable", [](Hdr611& h, DecHdrInfo&) { h.RateCode = 10; },
     [](const DecHdrInfo& i) {
         // The two table lookups are independent: a rate code past the table zeroes Fps and with
         // it the product in BitRate, while Quality keeps its value. The next row shows the
         // reverse.
         EXPECT_EQ(i.Fps, 0);
         EXPECT_EQ(i.BitRate, 0u);
         EXPECT_EQ(i.Quality, 80);
     }},
    {"QualityCodeOutsideTable", [](Hdr611& h, DecHdrInfo&) { h.QualityCode = 5; },
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.Quality, 0);
         EXPECT_EQ(i.BitRate, 0u);
         EXPECT_EQ(i.Fps, 30);
     }},
    {"FrameTimeBcd",
     [](Hdr611& h, DecHdrInfo&) {
         const uint8_t t[6] = {0x59, 0x59, 0x23, 0x31, 0x12, 0x99};
         std::memcpy(h.FrameTime, t, 6);
     },
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.Time[5], 59); // second
         EXPECT_EQ(i.Time[4], 59); // minute
         EXPECT_EQ(i.Time[7], 23); // hour
         EXPECT_EQ(i.Time[6], 31); // day
         EXPECT_EQ(i.Time[1], 12); // month
         EXPECT_EQ(i.Time[0], 99); // year - 2000
     }},
    {"HourBit7AndUncheckedBcd",
     [](Hdr611& h, DecHdrInfo&) {
         // 0xA3 without bit 7 is 0x23, hour 23. The seconds byte 0x9A is decoded as 9 x 10 + 10 =
         // 100, with no check of digit or range.
         h.FrameTime[2] = 0xA3;
         h.FrameTime[0] = 0x9A;
     },
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.Time[7], 23);
         EXPECT_EQ(i.Time[5], 100);
     }},
    {"AltTimeFirstOfRun",
     [](Hdr611& h, DecHdrInfo&) {
         // The two 0xFF bytes at index 1 and 3 are treated differently: the first is decoded like
         // a number, 15 x 10 + 15 = 165, the second is passed on as the mark for an absent value.
         const uint8_t alt[10] = {0x12, 0xFF, 0x34, 0xFF, 0x85, 0x21, 0x22, 0x23, 0x24, 0xFF};
         std::memcpy(h.AltTime, alt, 10);
     },
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.Time[2], 12);
         EXPECT_EQ(i.Time[3], 165);  // 0xFF decoded: bytes 34 and 35 always are
         EXPECT_EQ(i.Time[9], 34);   // header 32 -> info 41
         EXPECT_EQ(i.Time[8], 0xFF); // header 33 absent
         EXPECT_EQ(i.Time[11], 5);   // header 34, bit 7 cleared
         EXPECT_EQ(i.Time[10], 21);
         EXPECT_EQ(i.Time[13], 22);
         EXPECT_EQ(i.Time[12], 23);
         EXPECT_EQ(i.Time[14], 24);
         EXPECT_EQ(i.Time[15], 0xFF);
     }},
    {"AltTimeKeptWhenNotFirst",
     [](Hdr611& h, DecHdrInfo&) {
         // Any PrevBlock other than -1 would do. The alternative times then keep the caller's
         // bytes, while FrameTime is still decoded, as the minute in Time[4] shows.
         h.PrevBlock = 99;
         std::memset(h.AltTime, 0x11, 10);
     },
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.Time[2], 0xAB);
         EXPECT_EQ(i.Time[3], 0xAB);
         for (int k = 8; k < 16; ++k) EXPECT_EQ(i.Time[k], 0xAB) << k;
         EXPECT_EQ(i.Time[4], 4);
     }},
    {"NtscVbiFrom232",
     [](Hdr611& h, DecHdrInfo&) {
         // The ramp makes each byte tell its own index modulo 256. VbiArea starts at header byte
         // 152, so NTSC data from byte 232 begins with 80 and ends at index 359, which reads 103.
         for (int k = 0; k < 360; ++k) h.VbiArea[k] = uint8_t(k);
     },
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.IsPal, 0);
         EXPECT_EQ(i.Vbi[0], uint8_t(232 - 152));
         EXPECT_EQ(i.Vbi[279], uint8_t(511 - 152));
     }},
    {"PalVbiFrom152",
     [](Hdr611& h, DecHdrInfo&) {
         for (int k = 0; k < 360; ++k) h.VbiArea[k] = uint8_t(k);
         h.VideoMode = 1;
         h.VideoFlags = 0x80;
     },
     [](const DecHdrInfo& i) {
         EXPECT_EQ(i.IsPal, 1);
         EXPECT_EQ(i.Vbi[0], 0);
         // Index 279 reads 279 - 256 = 23. The NTSC row expects 103 at this place, so a wrong
         // start offset shows at both ends.
         EXPECT_EQ(i.Vbi[279], uint8_t(279));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecHdrTable, ::testing::ValuesIn(headerCases),
                         [](const auto& info) { return info.param.name; });

// VideoMode / PrevBlock / the caller's IsPal byte: who decides the standard.
struct StandardCase {
    uint8_t videoMode;
    uint8_t videoFlags;
    int32_t prevBlock;
    // What the caller left in IsPal counts in the rows where DecHdr does not derive the standard
    // from the header, so input and expected value are listed side by side.
    uint8_t callerIsPal;
    uint8_t expected;
};

class IsPalMatrix : public DecoderTest, public ::testing::WithParamInterface<StandardCase> {};

TEST_P(IsPalMatrix, DecidesStandard) {
    const StandardCase& c = GetParam();
    Hdr611 header = defaultHeader();
    header.VideoMode = c.videoMode;
    header.VideoFlags = c.videoFlags;
    header.PrevBlock = c.prevBlock;
    DecHdrInfo info = poisonedInfo();
    // This replaces the 0xAB poison, which would otherwise be the caller's value in every row.
    info.IsPal = c.callerIsPal;
    ASSERT_EQ(DecHdr(&header, &info), 1);
    EXPECT_EQ(info.IsPal, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsPalMatrix,
    ::testing::Values(StandardCase{0, 0x80, -1, 1, 0}, // mode 0 first of run: NTSC
                      StandardCase{1, 0x80, -1, 0, 1}, // mode 1 first of run: the flag
                      StandardCase{1, 0x00, -1, 1, 0},
                      StandardCase{0x22, 0x80, -1, 0, 1}, // low bits >= 2: the flag
                      StandardCase{0x22, 0x80, 50, 0, 1}, StandardCase{0x02, 0x00, 50, 1, 0},
                      StandardCase{1, 0x80, 50, 0, 0}, // not written: caller's byte
                      StandardCase{1, 0x00, 50, 1, 1},
                      StandardCase{0x20, 0x80, -1, 1, 1}, // mode above 1, low bits 0
                      StandardCase{0x20, 0x80, -1, 7, 0}, // caller's byte reduced to 0
                      StandardCase{0, 0x80, 50, 0xAB, 0}),
    [](const auto& info) {
        // The name is built from the four inputs, such as Mode1Flags128FirstCaller0. The expected
        // value is not part of it, so two rows with equal inputs would collide.
        const StandardCase& c = info.param;
        return "Mode" + std::to_string(c.videoMode) + "Flags" + std::to_string(c.videoFlags) +
               (c.prevBlock == -1 ? "First" : "Later") + "Caller" + std::to_string(c.callerIsPal);
    });

TEST_F(DecoderTest, SyncRefusedLeavesInfoUntouched) {
    // One flipped bit in each of the four sync bytes in turn shows that the whole mark is
    // compared.
    for (int byte = 0; byte < 4; ++byte) {
        Hdr611 header = defaultHeader();
        header.Sync[byte] ^= 0x01;
        DecHdrInfo info = poisonedInfo();
        const DecHdrInfo before = info;
        EXPECT_EQ(DecHdr(&header, &info), 0);
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
        EXPECT_STREQ(GetLastErrorMsg(), "DecHdr: Header sync error!");
    }
}

} // namespace
