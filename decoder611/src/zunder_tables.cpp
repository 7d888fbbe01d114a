// Constant tables of the 611 format, transcribed from the format description.
#include "ZunderTables.h"

namespace zunder {
namespace {

// Entry len - 1 counts the codes of len bits: none of one bit, one of two bits, two of three.
constexpr std::array<uint8_t, 16> TableACounts{0, 1,  2,  2,  6,  6, 4, 8,
                                               5, 10, 10, 10, 13, 1, 1, 177};
// Position decides the code: 127 gets 00, 129 and 252 get 010 and 011, and 126 starts the four-bit
// codes at 1000. Swapping two symbols of different lengths changes their codes, and the checks
// below would not notice.
constexpr std::array<uint8_t, 256> TableASymbols{
    127, 129, 252, 126, 130, 2,   124, 125, 131, 132, 253, 122, 123, 133, 134, 254, 255, 120, 121,
    135, 136, 3,   117, 118, 119, 137, 138, 139, 140, 114, 115, 116, 141, 142, 111, 112, 113, 143,
    144, 145, 146, 147, 148, 152, 102, 105, 106, 107, 108, 109, 110, 149, 150, 151, 100, 101, 103,
    104, 153, 154, 155, 156, 157, 158, 91,  93,  94,  95,  96,  97,  98,  99,  159, 160, 161, 162,
    164, 165, 167, 190, 79,  85,  92,  163, 166, 170, 171, 176, 177, 178, 189, 191, 77,  81,  84,
    86,  88,  89,  90,  168, 169, 172, 173, 179, 180, 181, 182, 187, 0,   66,  69,  71,  76,  87,
    174, 175, 183, 185, 188, 1,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,
    17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,
    36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,
    55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  67,  68,  70,  72,  73,  74,  75,  78,
    80,  82,  83,  128, 184, 186, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204,
    205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223,
    224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242,
    243, 244, 245, 246, 247, 248, 249, 250, 251,
};

// No code has 15 bits, so the numbering shifts by two bits between the single 14-bit code and the
// 43 of 16 bits.
constexpr std::array<uint8_t, 16> TableBCounts{0,  2,  1,  1,  3, 5, 6, 10,
                                               14, 12, 23, 13, 4, 1, 0, 43};
// Symbols 32, 124 to 238, 251 and 252 have no code here. Class1Meaning gives 32 no value either; a
// lone zero is symbol 65, a run of one, with code 100.
constexpr std::array<uint8_t, 138> TableBSymbols{
    31,  33,  65,  66,  30,  34,  67,  29,  35,  68,  69,  70,  28,  36,  71,  72,  73,  74,
    27,  37,  75,  76,  77,  78,  79,  80,  244, 245, 26,  38,  81,  82,  83,  84,  85,  86,
    87,  88,  89,  246, 247, 248, 25,  39,  90,  91,  92,  93,  94,  95,  96,  97,  98,  249,
    23,  24,  40,  41,  42,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 243, 250, 21,  22,  43,  115, 116, 117, 118, 119, 120, 121, 122, 123, 242,
    19,  20,  44,  240, 241, 253, 17,  18,  45,  46,  47,  16,  14,  15,  48,  49,  239, 13,
    50,  51,  54,  0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  52,  53,
    55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  254, 255,
};

constexpr std::array<uint8_t, 16> TableCCounts{0,  2,  0,  3,  1,  5, 8, 15,
                                               20, 27, 25, 10, 11, 9, 1, 1};
// The same 138 symbols as table B in another order. 31 and 33 get 00 and 01; with no three-bit
// code, 30 follows at 1000.
constexpr std::array<uint8_t, 138> TableCSymbols{
    31,  33,  30,  34,  65,  66,  29,  35,  67,  68,  69,  27,  28,  36,  37,  70,  71,  72,
    73,  25,  26,  38,  74,  75,  76,  77,  78,  79,  80,  81,  83,  246, 247, 253, 23,  24,
    39,  40,  41,  82,  84,  85,  86,  87,  88,  89,  91,  93,  94,  244, 245, 248, 249, 255,
    20,  21,  22,  42,  43,  44,  45,  90,  92,  95,  96,  97,  98,  99,  101, 102, 103, 107,
    108, 114, 115, 117, 118, 119, 243, 250, 254, 13,  15,  16,  17,  18,  19,  46,  47,  48,
    49,  100, 104, 105, 106, 109, 110, 111, 112, 113, 116, 120, 121, 122, 123, 242, 11,  12,
    14,  50,  51,  53,  54,  56,  240, 241, 2,   6,   7,   8,   9,   10,  52,  55,  57,  58,
    62,  0,   1,   3,   4,   5,   59,  60,  61,  63,  64,  239,
};

constexpr int sumOf(const std::array<uint8_t, 16>& counts) {
    int sum = 0;
    for (uint8_t c : counts) sum += c;
    return sum;
}
// The counts must add up to the list's length, or a walk by counts would run past the symbols or
// leave some without a code.
static_assert(sumOf(TableACounts) == int(TableASymbols.size()));
static_assert(sumOf(TableBCounts) == int(TableBSymbols.size()));
static_assert(sumOf(TableCCounts) == int(TableCSymbols.size()));

// Every table leaves exactly the 16-bit all-ones pattern without a code.
constexpr long kraftSum(const std::array<uint8_t, 16>& counts) {
    long sum = 0;
    // A code of len bits takes up 2 to the power 16 - len of the 65536 patterns: 16384 for a
    // two-bit code, 1 for a 16-bit one.
    for (int len = 1; len <= 16; ++len) sum += long(counts[len - 1]) << (16 - len);
    return sum;
}
static_assert(kraftSum(TableACounts) == 65535);
static_assert(kraftSum(TableBCounts) == 65535);
static_assert(kraftSum(TableCCounts) == 65535);

} // namespace

// The header must be included first: its extern declarations give these constexpr tables external
// linkage, which they would otherwise lack.
constexpr std::array<uint16_t, 10> RateTable{60, 30, 20, 15, 10, 6, 5, 4, 3, 2};
constexpr std::array<uint16_t, 5> QualityTable{18000, 12000, 9600, 7200, 5760};

// The position is the error code, so a new text in the middle would renumber those after it.
constexpr std::array<std::string_view, 8> ErrorMessages{
    "U N K N O W N   E R R O R!",
    "Huffman Error",
    "Unexpected Delimiter",
    "Missing Delimiter",
    "Unexpected Eof",
    "Modeller Error",
    "Bad Block Header",
    "DecHdr: Header sync error!",
};

// Each band from 0 to 41 stands here exactly once; band 6 comes first and band 3 last.
constexpr std::array<uint8_t, BandCount> BandOrder{
    6,  9, 20, 22, 19, 23, 17, 25, 16, 26, 14, 28, 13, 29, 11, 31, 10, 32, 8,  34, 7,
    35, 5, 37, 4,  38, 2,  40, 1,  41, 0,  39, 12, 36, 15, 33, 18, 30, 21, 27, 24, 3,
};

// Each base is the one before plus 2 to the power of that entry's extraBits, so the ranges meet:
// 60-61, 62-65, 66-73. They start just after the longest direct run, 59. The last reaches 18490 +
// 65535 = 84025, which does not fit 16 bits.
constexpr std::array<RunEscapeCode, 12> RunEscapeTable{{
    {1, 60},
    {2, 62},
    {3, 66},
    {4, 74},
    {5, 90},
    {6, 122},
    {7, 186},
    {8, 314},
    {9, 570},
    {10, 1082},
    {14, 2106},
    {16, 18490},
}};

// Each limit is below plus half the range, and is the next entry's below. With 8 bits, v = 0 gives
// 124, 127 gives 251, 128 gives -251 and 255 gives -124, just outside the direct values -123 to
// 123. The last limit, 35067, exceeds int16_t.
constexpr std::array<LiteralEscapeCode, 3> LiteralEscapeTable{{
    {8, 123, 251},
    {12, 251, 2299},
    {16, 2299, 35067},
}};

// The spans point into the arrays above without copying them; those have static storage, so the
// views stay valid.
const HuffmanSpec HuffmanTableA{TableACounts, TableASymbols};
const HuffmanSpec HuffmanTableB{TableBCounts, TableBSymbols};
const HuffmanSpec HuffmanTableC{TableCCounts, TableCSymbols};

} // namespace zunder
