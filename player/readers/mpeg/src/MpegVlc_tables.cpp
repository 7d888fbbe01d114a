// Code tables of ISO/IEC 13818-2 Annex B (which include those of ISO/IEC 11172-2), the scan
// orders of 7.3, the default intra matrix of 6.3.11 and the non-linear quantiser scale of
// Table 7-6. Bit strings are written as the standard prints them.
#include "mpeg/MpegTables.h"
#include "MpegVlc.h"

namespace mpeg {
namespace {

// Turns a code list into its finished lookup table at compile time. The list is a template
// argument and not a function parameter, because the three table sizes computed from it are
// template arguments themselves and must be constant expressions. For kIMbTypeCodes the codes 1
// and 01 give at most one leading zero, one slot in each of the two classes and a longest code of
// 2 bits: 2 class slots and 4 direct slots, of which direct slot 00 matches no code and keeps
// length 0.
template <const auto& Codes, bool Signed>
constexpr auto Build() {
    using namespace vlc_build;
    // BuildVlc narrows both values to a signed byte with a plain cast, so a larger value would be
    // cut silently. This check stops the build instead, and its symmetric range also covers the
    // negated level of a signed code.
    static_assert(ValuesFitEntry(Codes));
    // Signed has to reach the size calculations as well as BuildVlc, since a sign bit lengthens a
    // code and can double its class. In kMotionCodes, 01 with its sign has 3 bits, one of them
    // after the first 1, so the class of one leading zero needs 2 slots where the bare code would
    // need 1.
    return BuildVlc<MaxZeros(Codes), TableSize(Codes, Signed), FastBits(Codes, Signed)>(Codes,
                                                                                        Signed);
}

// B-1 macroblock_address_increment.
constexpr std::array<VlcCode, 35> kMbaCodes{{
    {"1", 1, 0},
    {"011", 2, 0},
    {"010", 3, 0},
    {"0011", 4, 0},
    {"0010", 5, 0},
    {"0001 1", 6, 0},
    {"0001 0", 7, 0},
    {"0000 111", 8, 0},
    {"0000 110", 9, 0},
    {"0000 1011", 10, 0},
    {"0000 1010", 11, 0},
    {"0000 1001", 12, 0},
    {"0000 1000", 13, 0},
    {"0000 0111", 14, 0},
    {"0000 0110", 15, 0},
    {"0000 0101 11", 16, 0},
    {"0000 0101 10", 17, 0},
    {"0000 0101 01", 18, 0},
    {"0000 0101 00", 19, 0},
    {"0000 0100 11", 20, 0},
    {"0000 0100 10", 21, 0},
    {"0000 0100 011", 22, 0},
    {"0000 0100 010", 23, 0},
    {"0000 0100 001", 24, 0},
    {"0000 0100 000", 25, 0},
    {"0000 0011 111", 26, 0},
    {"0000 0011 110", 27, 0},
    {"0000 0011 101", 28, 0},
    {"0000 0011 100", 29, 0},
    {"0000 0011 011", 30, 0},
    {"0000 0011 010", 31, 0},
    {"0000 0011 001", 32, 0},
    {"0000 0011 000", 33, 0},
    {"0000 0001 111", kMbaStuffing, 0},
    {"0000 0001 000", kMbaEscape, 0},
}};

// Short names for the flags that the type rows combine. P is the coded-pattern flag and B the
// backward-motion flag here, not picture types: B | P reads as backward motion with coded blocks.
// Any combination must stay within 127 to pass the check in Build.
constexpr std::int16_t Q = MACROBLOCK_QUANT, F = MACROBLOCK_MOTION_FORWARD,
                       B = MACROBLOCK_MOTION_BACKWARD, P = MACROBLOCK_PATTERN, I = MACROBLOCK_INTRA;

// B-2, B-3, B-4 macroblock_type.
constexpr std::array<VlcCode, 2> kIMbTypeCodes{{{"1", I, 0}, {"01", Q | I, 0}}};
// Six zeros are no code here and come back with length 0. A window starting 00010 has three
// leading zeros, and the one index bit after the first 1 is 0, which selects Q | F | P with length
// 5.
constexpr std::array<VlcCode, 7> kPMbTypeCodes{{
    {"1", F | P, 0},
    {"01", P, 0},
    {"001", F, 0},
    {"0001 1", I, 0},
    {"0001 0", Q | F | P, 0},
    {"0000 1", Q | P, 0},
    {"0000 01", Q | I, 0},
}};
// In the first six rows the leading zeros choose the motion (none: both directions, one: backward,
// two: forward) and the bit after the first 1 adds the pattern flag. From three zeros on this
// regularity ends, so those rows have to be read one by one.
constexpr std::array<VlcCode, 11> kBMbTypeCodes{{
    {"10", F | B, 0},
    {"11", F | B | P, 0},
    {"010", B, 0},
    {"011", B | P, 0},
    {"0010", F, 0},
    {"0011", F | P, 0},
    {"0001 1", I, 0},
    {"0001 0", Q | F | B | P, 0},
    {"0000 11", Q | F | P, 0},
    {"0000 10", Q | B | P, 0},
    {"0000 01", Q | I, 0},
}};

// B-9 coded_block_pattern.
constexpr std::array<VlcCode, 64> kCbpCodes{{
    {"111", 60, 0},         {"1101", 4, 0},         {"1100", 8, 0},         {"1011", 16, 0},
    {"1010", 32, 0},        {"1001 1", 12, 0},      {"1001 0", 48, 0},      {"1000 1", 20, 0},
    {"1000 0", 40, 0},      {"0111 1", 28, 0},      {"0111 0", 44, 0},      {"0110 1", 52, 0},
    {"0110 0", 56, 0},      {"0101 1", 1, 0},       {"0101 0", 61, 0},      {"0100 1", 2, 0},
    {"0100 0", 62, 0},      {"0011 11", 24, 0},     {"0011 10", 36, 0},     {"0011 01", 3, 0},
    {"0011 00", 63, 0},     {"0010 111", 5, 0},     {"0010 110", 9, 0},     {"0010 101", 17, 0},
    {"0010 100", 33, 0},    {"0010 011", 6, 0},     {"0010 010", 10, 0},    {"0010 001", 18, 0},
    {"0010 000", 34, 0},    {"0001 1111", 7, 0},    {"0001 1110", 11, 0},   {"0001 1101", 19, 0},
    {"0001 1100", 35, 0},   {"0001 1011", 13, 0},   {"0001 1010", 49, 0},   {"0001 1001", 21, 0},
    {"0001 1000", 41, 0},   {"0001 0111", 14, 0},   {"0001 0110", 50, 0},   {"0001 0101", 22, 0},
    {"0001 0100", 42, 0},   {"0001 0011", 15, 0},   {"0001 0010", 51, 0},   {"0001 0001", 23, 0},
    {"0001 0000", 43, 0},   {"0000 1111", 25, 0},   {"0000 1110", 37, 0},   {"0000 1101", 26, 0},
    {"0000 1100", 38, 0},   {"0000 1011", 29, 0},   {"0000 1010", 45, 0},   {"0000 1001", 53, 0},
    {"0000 1000", 57, 0},   {"0000 0111", 30, 0},   {"0000 0110", 46, 0},   {"0000 0101", 54, 0},
    {"0000 0100", 58, 0},   {"0000 0011 1", 31, 0}, {"0000 0011 0", 47, 0}, {"0000 0010 1", 55, 0},
    {"0000 0010 0", 59, 0}, {"0000 0001 1", 27, 0}, {"0000 0001 0", 39, 0}, {"0000 0000 1", 0, 0},
}};

// B-10 motion_code; the sign bit follows every code but the one of 0.
constexpr std::array<VlcCode, 17> kMotionCodes{{
    {"1", 0, 0},
    {"01", 0, 1},
    {"001", 0, 2},
    {"0001", 0, 3},
    {"0000 11", 0, 4},
    {"0000 101", 0, 5},
    {"0000 100", 0, 6},
    {"0000 011", 0, 7},
    {"0000 0101 1", 0, 8},
    {"0000 0101 0", 0, 9},
    {"0000 0100 1", 0, 10},
    {"0000 0100 01", 0, 11},
    {"0000 0100 00", 0, 12},
    {"0000 0011 11", 0, 13},
    {"0000 0011 10", 0, 14},
    {"0000 0011 01", 0, 15},
    {"0000 0011 00", 0, 16},
}};

// B-12, B-13 dct_dc_size.
constexpr std::array<VlcCode, 12> kDcLumaCodes{{
    {"100", 0, 0},
    {"00", 1, 0},
    {"01", 2, 0},
    {"101", 3, 0},
    {"110", 4, 0},
    {"1110", 5, 0},
    {"1111 0", 6, 0},
    {"1111 10", 7, 0},
    {"1111 110", 8, 0},
    {"1111 1110", 9, 0},
    {"1111 1111 0", 10, 0},
    {"1111 1111 1", 11, 0},
}};
// The code 00 consists of zeros alone, so BuildVlc sets allZeroCode and a window with more zeros
// still selects it: 0001 has three, is held to the table's maximum of two and gives size 0 with
// length 2. The luma list does the same with its own 00, which means size 1 there. The two longest
// codes here have 10 bits, one more than in luma, and so set kLongestDcSizeCode.
constexpr std::array<VlcCode, 12> kDcChromaCodes{{
    {"00", 0, 0},
    {"01", 1, 0},
    {"10", 2, 0},
    {"110", 3, 0},
    {"1110", 4, 0},
    {"1111 0", 5, 0},
    {"1111 10", 6, 0},
    {"1111 110", 7, 0},
    {"1111 1110", 8, 0},
    {"1111 1111 0", 9, 0},
    {"1111 1111 10", 10, 0},
    {"1111 1111 11", 11, 0},
}};

// B-14 without run 0 level 1, which differs between the first and the later coefficients.
#define DCT_TABLE_ZERO_COMMON                                                                      \
    {"0100", 0, 2}, {"0010 1", 0, 3}, {"0000 110", 0, 4}, {"0010 0110", 0, 5},                     \
        {"0010 0001", 0, 6}, {"0000 0010 10", 0, 7}, {"0000 0001 1101", 0, 8},                     \
        {"0000 0001 1000", 0, 9}, {"0000 0001 0011", 0, 10}, {"0000 0001 0000", 0, 11},            \
        {"0000 0000 1101 0", 0, 12}, {"0000 0000 1100 1", 0, 13}, {"0000 0000 1100 0", 0, 14},     \
        {"0000 0000 1011 1", 0, 15}, {"0000 0000 0111 11", 0, 16}, {"0000 0000 0111 10", 0, 17},   \
        {"0000 0000 0111 01", 0, 18}, {"0000 0000 0111 00", 0, 19}, {"0000 0000 0110 11", 0, 20},  \
        {"0000 0000 0110 10", 0, 21}, {"0000 0000 0110 01", 0, 22}, {"0000 0000 0110 00", 0, 23},  \
        {"0000 0000 0101 11", 0, 24}, {"0000 0000 0101 10", 0, 25}, {"0000 0000 0101 01", 0, 26},  \
        {"0000 0000 0101 00", 0, 27}, {"0000 0000 0100 11", 0, 28}, {"0000 0000 0100 10", 0, 29},  \
        {"0000 0000 0100 01", 0, 30}, {"0000 0000 0100 00", 0, 31}, {"0000 0000 0011 000", 0, 32}, \
        {"0000 0000 0010 111", 0, 33}, {"0000 0000 0010 110", 0, 34},                              \
        {"0000 0000 0010 101", 0, 35}, {"0000 0000 0010 100", 0, 36},                              \
        {"0000 0000 0010 011", 0, 37}, {"0000 0000 0010 010", 0, 38},                              \
        {"0000 0000 0010 001", 0, 39}, {"0000 0000 0010 000", 0, 40}, {"011", 1, 1},               \
        {"0001 10", 1, 2}, {"0010 0101", 1, 3}, {"0000 0011 00", 1, 4}, {"0000 0001 1011", 1, 5},  \
        {"0000 0000 1011 0", 1, 6}, {"0000 0000 1010 1", 1, 7}, {"0000 0000 0011 111", 1, 8},      \
        {"0000 0000 0011 110", 1, 9}, {"0000 0000 0011 101", 1, 10},                               \
        {"0000 0000 0011 100", 1, 11}, {"0000 0000 0011 011", 1, 12},                              \
        {"0000 0000 0011 010", 1, 13}, {"0000 0000 0011 001", 1, 14},                              \
        {"0000 0000 0001 0011", 1, 15}, {"0000 0000 0001 0010", 1, 16},                            \
        {"0000 0000 0001 0001", 1, 17}, {"0000 0000 0001 0000", 1, 18}, {"0101", 2, 1},            \
        {"0000 100", 2, 2}, {"0000 0010 11", 2, 3}, {"0000 0001 0100", 2, 4},                      \
        {"0000 0000 1010 0", 2, 5}, {"0011 1", 3, 1}, {"0010 0100", 3, 2},                         \
        {"0000 0001 1100", 3, 3}, {"0000 0000 1001 1", 3, 4}, {"0011 0", 4, 1},                    \
        {"0000 0011 11", 4, 2}, {"0000 0001 0010", 4, 3}, {"0001 11", 5, 1},                       \
        {"0000 0010 01", 5, 2}, {"0000 0000 1001 0", 5, 3}, {"0001 01", 6, 1},                     \
        {"0000 0001 1110", 6, 2}, {"0000 0000 0001 0100", 6, 3}, {"0001 00", 7, 1},                \
        {"0000 0001 0101", 7, 2}, {"0000 111", 8, 1}, {"0000 0001 0001", 8, 2},                    \
        {"0000 101", 9, 1}, {"0000 0000 1000 1", 9, 2}, {"0010 0111", 10, 1},                      \
        {"0000 0000 1000 0", 10, 2}, {"0010 0011", 11, 1}, {"0000 0000 0001 1010", 11, 2},         \
        {"0010 0010", 12, 1}, {"0000 0000 0001 1001", 12, 2}, {"0010 0000", 13, 1},                \
        {"0000 0000 0001 1000", 13, 2}, {"0000 0011 10", 14, 1}, {"0000 0000 0001 0111", 14, 2},   \
        {"0000 0011 01", 15, 1}, {"0000 0000 0001 0110", 15, 2}, {"0000 0010 00", 16, 1},          \
        {"0000 0000 0001 0101", 16, 2}, {"0000 0001 1111", 17, 1}, {"0000 0001 1010", 18, 1},      \
        {"0000 0001 1001", 19, 1}, {"0000 0001 0111", 20, 1}, {"0000 0001 0110", 21, 1},           \
        {"0000 0000 1111 1", 22, 1}, {"0000 0000 1111 0", 23, 1}, {"0000 0000 1110 1", 24, 1},     \
        {"0000 0000 1110 0", 25, 1}, {"0000 0000 1101 1", 26, 1}, {"0000 0000 0001 1111", 27, 1},  \
        {"0000 0000 0001 1110", 28, 1}, {"0000 0000 0001 1101", 29, 1},                            \
        {"0000 0000 0001 1100", 30, 1}, {"0000 0000 0001 1011", 31, 1}, {                          \
        "0000 01", kEscape, 0                                                                      \
    }

// A first coefficient cannot be an end of block, which frees the shorter code 1 for run 0 level 1.
// The same two bits therefore mean different things in the two lists: 10 is level +1 here (code 1,
// sign 0) and the end of the block in kDctNextCodes. Reading a coefficient with the wrong list
// loses the position in the stream.
constexpr std::array<VlcCode, 112> kDctFirstCodes{{{"1", 0, 1}, DCT_TABLE_ZERO_COMMON}};
// The array length has to match the rows. One row too many does not compile, and one too few
// leaves a null bit string, which the length count cannot read in a constant expression.
constexpr std::array<VlcCode, 113> kDctNextCodes{
    {{"11", 0, 1}, {"10", kEndOfBlock, 0}, DCT_TABLE_ZERO_COMMON}};
#undef DCT_TABLE_ZERO_COMMON

// B-15 (intra blocks with intra_vlc_format 1).
constexpr std::array<VlcCode, 113> kDctTableOneCodes{{
    {"10", 0, 1},
    {"110", 0, 2},
    {"0111", 0, 3},
    {"1110 0", 0, 4},
    {"1110 1", 0, 5},
    {"0001 01", 0, 6},
    {"0001 00", 0, 7},
    {"1111 011", 0, 8},
    {"1111 100", 0, 9},
    {"0010 0011", 0, 10},
    {"0010 0010", 0, 11},
    {"1111 1010", 0, 12},
    {"1111 1011", 0, 13},
    {"1111 1110", 0, 14},
    {"1111 1111", 0, 15},
    {"0000 0000 0111 11", 0, 16},
    {"0000 0000 0111 10", 0, 17},
    {"0000 0000 0111 01", 0, 18},
    {"0000 0000 0111 00", 0, 19},
    {"0000 0000 0110 11", 0, 20},
    {"0000 0000 0110 10", 0, 21},
    {"0000 0000 0110 01", 0, 22},
    {"0000 0000 0110 00", 0, 23},
    {"0000 0000 0101 11", 0, 24},
    {"0000 0000 0101 10", 0, 25},
    {"0000 0000 0101 01", 0, 26},
    {"0000 0000 0101 00", 0, 27},
    {"0000 0000 0100 11", 0, 28},
    {"0000 0000 0100 10", 0, 29},
    {"0000 0000 0100 01", 0, 30},
    {"0000 0000 0100 00", 0, 31},
    {"0000 0000 0011 000", 0, 32},
    {"0000 0000 0010 111", 0, 33},
    {"0000 0000 0010 110", 0, 34},
    {"0000 0000 0010 101", 0, 35},
    {"0000 0000 0010 100", 0, 36},
    {"0000 0000 0010 011", 0, 37},
    {"0000 0000 0010 010", 0, 38},
    {"0000 0000 0010 001", 0, 39},
    {"0000 0000 0010 000", 0, 40},
    {"010", 1, 1},
    {"0011 0", 1, 2},
    {"1111 001", 1, 3},
    {"0010 0111", 1, 4},
    {"0010 0000", 1, 5},
    {"0000 0000 1011 0", 1, 6},
    {"0000 0000 1010 1", 1, 7},
    {"0000 0000 0011 111", 1, 8},
    {"0000 0000 0011 110", 1, 9},
    {"0000 0000 0011 101", 1, 10},
    {"0000 0000 0011 100", 1, 11},
    {"0000 0000 0011 011", 1, 12},
    {"0000 0000 0011 010", 1, 13},
    {"0000 0000 0011 001", 1, 14},
    {"0000 0000 0001 0011", 1, 15},
    {"0000 0000 0001 0010", 1, 16},
    {"0000 0000 0001 0001", 1, 17},
    {"0000 0000 0001 0000", 1, 18},
    {"0010 1", 2, 1},
    {"0000 111", 2, 2},
    {"1111 1100", 2, 3},
    {"0000 0011 00", 2, 4},
    {"0000 0000 1010 0", 2, 5},
    {"0011 1", 3, 1},
    {"0010 0110", 3, 2},
    {"0000 0001 1100", 3, 3},
    {"0000 0000 1001 1", 3, 4},
    {"0001 10", 4, 1},
    {"1111 1101", 4, 2},
    {"0000 0001 0010", 4, 3},
    {"0001 11", 5, 1},
    {"0000 0010 0", 5, 2},
    {"0000 0000 1001 0", 5, 3},
    {"0000 110", 6, 1},
    {"0000 0001 1110", 6, 2},
    {"0000 0000 0001 0100", 6, 3},
    {"0000 100", 7, 1},
    {"0000 0001 0101", 7, 2},
    {"0000 101", 8, 1},
    {"0000 0001 0001", 8, 2},
    {"1111 000", 9, 1},
    {"0000 0000 1000 1", 9, 2},
    {"1111 010", 10, 1},
    {"0000 0000 1000 0", 10, 2},
    {"0010 0001", 11, 1},
    {"0000 0000 0001 1010", 11, 2},
    {"0010 0101", 12, 1},
    {"0000 0000 0001 1001", 12, 2},
    {"0010 0100", 13, 1},
    {"0000 0000 0001 1000", 13, 2},
    {"0000 0010 1", 14, 1},
    {"0000 0000 0001 0111", 14, 2},
    {"0000 0011 1", 15, 1},
    {"0000 0000 0001 0110", 15, 2},
    {"0000 0011 01", 16, 1},
    {"0000 0000 0001 0101", 16, 2},
    {"0000 0001 1111", 17, 1},
    {"0000 0001 1010", 18, 1},
    {"0000 0001 1001", 19, 1},
    {"0000 0001 0111", 20, 1},
    {"0000 0001 0110", 21, 1},
    {"0000 0000 1111 1", 22, 1},
    {"0000 0000 1111 0", 23, 1},
    {"0000 0000 1110 1", 24, 1},
    {"0000 0000 1110 0", 25, 1},
    {"0000 0000 1101 1", 26, 1},
    {"0000 0000 0001 1111", 27, 1},
    {"0000 0000 0001 1110", 28, 1},
    {"0000 0000 0001 1101", 29, 1},
    {"0000 0000 0001 1100", 30, 1},
    {"0000 0000 0001 1011", 31, 1},
    {"0000 01", kEscape, 0},
    {"0110", kEndOfBlock, 0},
}};

// These objects have static storage, which the views below depend on because they hold plain
// pointers into them. In this one the class of seven leading zeros has 3 index bits: 000 is the
// escape, 111 the stuffing, and the six slots between them keep length 0. Codes of 11 bits exceed
// the 10-bit direct lookup and are found through their class.
constexpr auto kMbaTable = Build<kMbaCodes, false>();
constexpr auto kIMbTable = Build<kIMbTypeCodes, false>();
constexpr auto kPMbTable = Build<kPMbTypeCodes, false>();
constexpr auto kBMbTable = Build<kBMbTypeCodes, false>();
// Pattern 0 is a real code of 9 bits in this table, so a bad code shows by its length of 0 and not
// by its value.
constexpr auto kCbpTable = Build<kCbpCodes, false>();
// Signed: 010 becomes +1 and 011 becomes -1, both of length 3. The code for 0 has no second value
// and therefore takes no sign bit, which leaves it at length 1.
constexpr auto kMotionTable = Build<kMotionCodes, true>();
constexpr auto kDcLumaTable = Build<kDcLumaCodes, false>();
constexpr auto kDcChromaTable = Build<kDcChromaCodes, false>();
// The escape and the end of block have second value 0, so they get no sign bit even in these
// signed tables, and the bit after them is left for the next read.
constexpr auto kDctFirstTable = Build<kDctFirstCodes, true>();
constexpr auto kDctNextTable = Build<kDctNextCodes, true>();
constexpr auto kDctOneTable = Build<kDctTableOneCodes, true>();

// The class layout is what keeps this small: the twelve classes of 0 to 11 leading zeros add up to
// 269 slots, while a flat table for codes of 17 bits would need 131072.
static_assert(kDctNextTable.entries.size() < 1024, "DCT lookup stays small");

// Checks the built slots and not the printed strings, so the sign bit is counted. Slots without a
// code have length 0 and pass.
template <class Table>
constexpr bool CodesAtMost(const Table& table, int longest) {
    for (const VlcEntry& e : table.entries)
        if (e.length > longest) return false;
    return true;
}
// The longest type codes have 6 bits, such as 000001 in the P and B lists. A longer row would fail
// here and call for a larger constant.
static_assert(CodesAtMost(kIMbTable, kLongestMacroblockTypeCode) &&
              CodesAtMost(kPMbTable, kLongestMacroblockTypeCode) &&
              CodesAtMost(kBMbTable, kLongestMacroblockTypeCode));
// The longest printed motion codes have 10 bits; the sign makes 11.
static_assert(CodesAtMost(kMotionTable, kLongestMotionCode));
static_assert(CodesAtMost(kDcLumaTable, kLongestDcSizeCode) &&
              CodesAtMost(kDcChromaTable, kLongestDcSizeCode));

// Proves at compile time that no direct code carries a level beyond the given limit, in either
// sign. The largest is 40, at run 0, in all three lists.
template <class Table>
constexpr bool LevelsAtMost(const Table& table, int largest) {
    // Values from kEndOfBlock up are markers and not runs, so their second value is no level and
    // is left out.
    for (const VlcEntry& e : table.entries)
        if (e.first < kEndOfBlock && (e.second > largest || e.second < -largest)) return false;
    return true;
}
static_assert(LevelsAtMost(kDctNextTable, kLargestDctCodeLevel) &&
              LevelsAtMost(kDctOneTable, kLargestDctCodeLevel) &&
              LevelsAtMost(kDctFirstTable, kLargestDctCodeLevel));

// Splits the signed level into a magnitude and a mask of 0 or -1, from which (magnitude ^ sign) -
// sign restores it: level -3 is stored as 3 and -1, and 3 ^ -1 is -4, minus -1 gives -3. An entry
// without a code turns into all zeros, so length 0 keeps its meaning.
constexpr DctCode ToDctCode(const VlcEntry& e) {
    const int magnitude = e.second < 0 ? -e.second : e.second;
    return {static_cast<std::uint8_t>(e.first), e.length, static_cast<std::uint8_t>(magnitude),
            static_cast<std::int8_t>(e.second < 0 ? -1 : 0)};
}

// The window's top kDctFastBits bits find every code of up to kDctFastBits bits.
template <class Table>
constexpr std::array<DctCode, 1 << kDctFastBits> ShortCodes(const Table& table) {
    // Starts with length 0 everywhere, the mark that sends the reader to the long table.
    std::array<DctCode, 1 << kDctFastBits> codes{};
    for (std::uint32_t index = 0; index < codes.size(); ++index) {
        // The index becomes the top of a window padded with zeros, which is enough because a code
        // of up to 9 bits does not depend on what follows. In kDctNextTable 110 is run 0 level +1
        // with length 3, so all 64 indices that begin with 110 receive it. LookupByClass is used
        // because it is constexpr and Lookup is not.
        const VlcEntry& e = table.View().LookupByClass(index << (32 - kDctFastBits));
        // A longer code may have been found only through the padding zeros, so its slot must stay
        // empty.
        if (e.length <= kDctFastBits) codes[index] = ToDctCode(e);
    }
    return codes;
}

// The codes the direct lookup misses all start with kDctLongZeros zeros and end within
// kLongestDctCode bits, so the kDctLongBits bits after the zeros find them in one step, as the
// class lookup would.
template <class Table>
constexpr bool LongCodesAfterZeros(const Table& table) {
    const VlcView view = table.View();
    const auto fast = ShortCodes(table);
    // Each prefix that the short table misses must begin with six zeros, which means an index from
    // 0 to 7. Otherwise the long table, whose index leaves those six bits out, would mistake it
    // for another code.
    for (std::uint32_t prefix = 0; prefix < fast.size(); ++prefix)
        if (fast[prefix].length == 0 && (prefix >> (kDctFastBits - kDctLongZeros)) != 0)
            return false;
    // Zeros, the first 1 and the index bits of a class make up its longest code. For eleven zeros
    // that is 11 + 1 + 5 = 17, exactly the limit; one more bit would fall outside the long index.
    for (int zeros = kDctLongZeros; zeros <= view.maxLeadingZeros; ++zeros)
        if (zeros + 1 + view.classBits[zeros] > kLongestDctCode) return false;
    // Without a code of zeros alone, index 0 of the long table comes out as no code.
    return !view.allZeroCode;
}
static_assert(LongCodesAfterZeros(kDctNextTable) && LongCodesAfterZeros(kDctOneTable) &&
              LongCodesAfterZeros(kDctFirstTable));

// Fills the table for codes behind six zeros. The shift by 15 puts the 11 index bits directly
// below those zeros. Run 0 level +7 is 0000 0010 10 with sign 0: after the six zeros 10100
// remains, and the 6 free bits below it give indices 1280 to 1343; level -7 follows at 1344 to
// 1407. Codes of 10 bits, such as 0000 0010 1 with its sign in B-15, belong here too, as they are
// one bit too long for the short table.
template <class Table>
constexpr std::array<DctCode, 1 << kDctLongBits> LongCodes(const Table& table) {
    std::array<DctCode, 1 << kDctLongBits> codes{};
    for (std::uint32_t index = 0; index < codes.size(); ++index)
        codes[index] = ToDctCode(table.View().LookupByClass(index << (32 - kLongestDctCode)));
    return codes;
}

} // namespace

// The views are constant-initialised from the tables above, so they are ready before any dynamic
// initialiser in the program runs. Their extern declarations in MpegVlc.h give these const objects
// external linkage.
const VlcView kMacroblockAddressIncrementVlc = kMbaTable.View();
const VlcView kIMacroblockTypeVlc = kIMbTable.View();
const VlcView kPMacroblockTypeVlc = kPMbTable.View();
const VlcView kBMacroblockTypeVlc = kBMbTable.View();
const VlcView kCodedBlockPatternVlc = kCbpTable.View();
const VlcView kMotionCodeVlc = kMotionTable.View();
const VlcView kDcSizeLumaVlc = kDcLumaTable.View();
const VlcView kDcSizeChromaVlc = kDcChromaTable.View();
const VlcView kDctFirstVlc = kDctFirstTable.View();
const VlcView kDctNextVlc = kDctNextTable.View();
const VlcView kDctIntraTableOneVlc = kDctOneTable.View();
// Copies in the compact DctCode form, 512 entries or 2 KB each. A length of 0 here does not yet
// mean a bad code; the long table of the same list decides.
constexpr std::array<DctCode, 1 << kDctFastBits> kDctFirstFast = ShortCodes(kDctFirstTable);
constexpr std::array<DctCode, 1 << kDctFastBits> kDctNextFast = ShortCodes(kDctNextTable);
constexpr std::array<DctCode, 1 << kDctFastBits> kDctIntraTableOneFast = ShortCodes(kDctOneTable);
// 2048 entries or 8 KB each. The index says nothing about the window's top six bits, so these may
// be read only after the matching short table gave length 0, which the static_assert above ties to
// six leading zeros. A length of 0 here is final: the window holds no code.
constexpr std::array<DctCode, 1 << kDctLongBits> kDctFirstLong = LongCodes(kDctFirstTable);
constexpr std::array<DctCode, 1 << kDctLongBits> kDctNextLong = LongCodes(kDctNextTable);
constexpr std::array<DctCode, 1 << kDctLongBits> kDctIntraTableOneLong = LongCodes(kDctOneTable);

// 7.3 Figure 7-2 (zig-zag) and 7-3 (alternate): scan position -> raster position.
const std::array<std::array<std::uint8_t, 64>, 2> kScan{{
    {{0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
      41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
      30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63}},
    {{0,  8,  16, 24, 1,  9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49, 41, 33, 26, 18, 3,  11,
      4,  12, 19, 27, 34, 42, 50, 58, 35, 43, 51, 59, 20, 28, 5,  13, 6,  14, 21, 29, 36, 44,
      52, 60, 37, 45, 53, 61, 22, 30, 7,  15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63}},
}};

// 6.3.11 default intra quantiser matrix, raster order.
const std::array<std::uint8_t, 64> kDefaultIntraQuantiserMatrix{{
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83,
}};

// Table 7-6 non-linear quantiser_scale.
const std::array<std::uint8_t, 32> kNonLinearQuantiserScale{{
    0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 14, 16, 18, 20,  22,
    24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 72, 80, 88, 96, 104, 112,
}};

// Table 6-20 block_count by chroma_format (index 0 unused: reserved).
const std::array<std::uint8_t, 4> kBlockCount{{0, 6, 8, 12}};

// Table 6-4 frame_rate_value.
const std::array<double, 16> kFrameRateTable{{0.0, 24000.0 / 1001, 24.0, 25.0, 30000.0 / 1001, 30.0,
                                              50.0, 60000.0 / 1001, 60.0, 0, 0, 0, 0, 0, 0, 0}};

} // namespace mpeg
