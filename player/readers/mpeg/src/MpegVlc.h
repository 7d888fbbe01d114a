#pragma once
// Variable-length code tables of the MPEG-1/2 video syntax and their lookup.
//
// Each table is written as the standard prints it (bit strings) and turned at compile time into
// a lookup keyed by the number of leading zeros of the next bits, followed by a small index of the
// bits after the first one. That keeps every table small and the lookup branch-free apart from
// the class bound.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace mpeg {

// One code as printed: a string of '0' and '1' (blanks ignored) and up to two values.
struct VlcCode {
    const char* bits;
    std::int16_t first;
    std::int16_t second;
};

// One lookup slot; length 0 marks a bit pattern that is no code of the table. Four bytes, so
// that a slot's address is one scaled index and a direct lookup of 2^10 slots stays within few
// cache lines; every table's values fit a byte (checked where the tables are built).
struct alignas(4) VlcEntry {
    std::int8_t first = 0;
    std::int8_t second = 0;
    std::uint8_t length = 0;
};
static_assert(sizeof(VlcEntry) == 4);

inline constexpr VlcEntry kInvalidVlcEntry{};

// A built table as the decoder sees it.
struct VlcView {
    const std::uint16_t* classOffset; // first slot of each leading-zero class
    const std::uint8_t* classBits;    // index bits after the first 1 of each class
    const VlcEntry* entries;
    int maxLeadingZeros;
    bool allZeroCode; // a code of maxLeadingZeros zeros exists: more zeros still select it
    // Direct lookup by the next fastBits bits; length 0 there sends the code to the class lookup.
    const VlcEntry* fast;
    int fastBits;

    // Looks up the code at the top of a left-aligned 32-bit window.
    const VlcEntry& Lookup(std::uint32_t window) const {
        const VlcEntry& e = fast[window >> (32 - fastBits)];
        if (e.length != 0) [[likely]]
            return e;
        return LookupByClass(window);
    }

    // The same lookup by leading-zero class alone (long codes and invalid patterns).
    constexpr const VlcEntry& LookupByClass(std::uint32_t window) const {
        int zeros = std::countl_zero(window);
        if (zeros > maxLeadingZeros) {
            if (!allZeroCode) return kInvalidVlcEntry;
            zeros = maxLeadingZeros;
        }
        const int bits = classBits[zeros];
        std::uint32_t index = 0;
        if (bits > 0) {
            const std::uint32_t rest = zeros + 1 >= 32 ? 0u : window << (zeros + 1);
            index = rest >> (32 - bits);
        }
        return entries[classOffset[zeros] + index];
    }
};

namespace vlc_build {

constexpr int CodeLength(const char* bits) {
    int n = 0;
    for (; *bits; ++bits)
        if (*bits == '0' || *bits == '1') ++n;
    return n;
}

constexpr std::uint32_t CodeValue(const char* bits) {
    std::uint32_t v = 0;
    for (; *bits; ++bits)
        if (*bits == '0' || *bits == '1') v = (v << 1) | std::uint32_t(*bits - '0');
    return v;
}

constexpr int LeadingZeros(const char* bits) {
    int n = 0;
    for (; *bits; ++bits) {
        if (*bits == '1') return n;
        if (*bits == '0') ++n;
    }
    return n;
}

// A code expanded with its sign bit when the table is signed (value second != 0 gets "0" = +,
// "1" = -, as the DCT and motion tables code it).
struct Expanded {
    std::uint32_t value;
    int length;
    int zeros;
    std::int16_t first;
    std::int16_t second;
};

// The values fit the one-byte fields of VlcEntry.
template <std::size_t N>
constexpr bool ValuesFitEntry(const std::array<VlcCode, N>& codes) {
    for (const auto& c : codes)
        if (c.first < -127 || c.first > 127 || c.second < -127 || c.second > 127) return false;
    return true;
}

template <std::size_t N>
constexpr int MaxZeros(const std::array<VlcCode, N>& codes) {
    int m = 0;
    for (const auto& c : codes) m = LeadingZeros(c.bits) > m ? LeadingZeros(c.bits) : m;
    return m;
}

template <std::size_t N>
constexpr std::array<int, 33> ClassBits(const std::array<VlcCode, N>& codes, bool signedTable) {
    std::array<int, 33> bits{};
    for (const auto& c : codes) {
        const int z = LeadingZeros(c.bits);
        const int len = CodeLength(c.bits) + (signedTable && c.second != 0 ? 1 : 0);
        const int rest = len - z - 1 > 0 ? len - z - 1 : 0;
        if (rest > bits[z]) bits[z] = rest;
    }
    return bits;
}

template <std::size_t N>
constexpr std::size_t TableSize(const std::array<VlcCode, N>& codes, bool signedTable) {
    const auto bits = ClassBits(codes, signedTable);
    std::size_t size = 0;
    for (int z = 0; z <= MaxZeros(codes); ++z) size += std::size_t{1} << bits[z];
    return size;
}

// Bits of the direct lookup: the longest code (with its sign bit), at most 10, so that the
// common short codes of every table take one load.
template <std::size_t N>
constexpr int FastBits(const std::array<VlcCode, N>& codes, bool signedTable) {
    int longest = 1;
    for (const auto& c : codes) {
        const int len = CodeLength(c.bits) + (signedTable && c.second != 0 ? 1 : 0);
        longest = len > longest ? len : longest;
    }
    return longest < 10 ? longest : 10;
}

} // namespace vlc_build

template <int MaxZeros, std::size_t Size, int FastBits>
struct VlcTable {
    std::array<std::uint16_t, MaxZeros + 1> classOffset{};
    std::array<std::uint8_t, MaxZeros + 1> classBits{};
    std::array<VlcEntry, Size> entries{};
    std::array<VlcEntry, std::size_t{1} << FastBits> fast{};

    bool allZeroCode = false;

    constexpr VlcView View() const {
        return {classOffset.data(), classBits.data(), entries.data(), MaxZeros,
                allZeroCode,        fast.data(),      FastBits};
    }
};

// Builds the lookup of a code list. In a signed table every code whose second value is not 0
// carries a trailing sign bit (the magnitude sits in second; first keeps its meaning).
template <int MaxZeros, std::size_t Size, int FastBits, std::size_t N>
constexpr VlcTable<MaxZeros, Size, FastBits> BuildVlc(const std::array<VlcCode, N>& codes,
                                                      bool signedTable) {
    using namespace vlc_build;
    VlcTable<MaxZeros, Size, FastBits> table{};
    const auto bits = ClassBits(codes, signedTable);
    std::size_t offset = 0;
    for (int z = 0; z <= MaxZeros; ++z) {
        table.classOffset[z] = static_cast<std::uint16_t>(offset);
        table.classBits[z] = static_cast<std::uint8_t>(bits[z]);
        offset += std::size_t{1} << bits[z];
    }
    auto place = [&](std::uint32_t value, int length, std::int16_t first, std::int16_t second) {
        int z = 0;
        while (z < length && ((value >> (length - 1 - z)) & 1u) == 0) ++z;
        if (z == length) table.allZeroCode = true;
        const int rest = length - z - 1 > 0 ? length - z - 1 : 0;
        const std::uint32_t restValue = rest > 0 ? (value & ((1u << rest) - 1u)) : 0u;
        const int fill = bits[z] - rest;
        const std::uint32_t start = restValue << fill;
        for (std::uint32_t i = 0; i < (1u << fill); ++i) {
            auto& e = table.entries[table.classOffset[z] + start + i];
            e.first = static_cast<std::int8_t>(first);
            e.second = static_cast<std::int8_t>(second);
            e.length = static_cast<std::uint8_t>(length);
        }
    };
    for (const auto& c : codes) {
        const std::uint32_t v = CodeValue(c.bits);
        const int len = CodeLength(c.bits);
        if (signedTable && c.second != 0) {
            place(v << 1, len + 1, c.first, c.second);
            place((v << 1) | 1u, len + 1, c.first, static_cast<std::int16_t>(-c.second));
        } else {
            place(v, len, c.first, c.second);
        }
    }
    // A code no longer than FastBits found with zeros after the prefix is the code of every
    // window with that prefix; longer codes and invalid patterns keep length 0 here.
    const VlcView view = table.View();
    for (std::uint32_t prefix = 0; prefix < table.fast.size(); ++prefix) {
        const VlcEntry& e = view.LookupByClass(prefix << (32 - FastBits));
        if (e.length <= FastBits) table.fast[prefix] = e;
    }
    return table;
}

// Special values in the DCT coefficient tables (first = run).
inline constexpr int kEndOfBlock = 64;
inline constexpr int kEscape = 65;

// The tables (MpegVlc_tables.cpp), origin ISO/IEC 13818-2 Annex B.
// Macroblock address increment (B-1): first = increment, 34 = stuffing, 35 = escape (+33).
extern const VlcView kMacroblockAddressIncrementVlc;
inline constexpr int kMbaStuffing = 34;
inline constexpr int kMbaEscape = 35;
// Macroblock types (B-2, B-3, B-4): first = the flag set below; no code is longer than
// kLongestMacroblockTypeCode.
inline constexpr int kLongestMacroblockTypeCode = 6;
extern const VlcView kIMacroblockTypeVlc;
extern const VlcView kPMacroblockTypeVlc;
extern const VlcView kBMacroblockTypeVlc;
// Coded block pattern (B-9): first = pattern.
extern const VlcView kCodedBlockPatternVlc;
// Motion code (B-10): second = signed motion_code; no code is longer than kLongestMotionCode
// with its sign.
inline constexpr int kLongestMotionCode = 11;
extern const VlcView kMotionCodeVlc;
// DC size (B-12 luma, B-13 chroma): first = dct_dc_size; no code is longer than
// kLongestDcSizeCode.
inline constexpr int kLongestDcSizeCode = 10;
extern const VlcView kDcSizeLumaVlc;
extern const VlcView kDcSizeChromaVlc;
// DCT coefficients (B-14 for the first coefficient of a non-intra block, B-14 otherwise, B-15):
// first = run (or kEndOfBlock, kEscape), second = signed level.
extern const VlcView kDctFirstVlc;
extern const VlcView kDctNextVlc;
extern const VlcView kDctIntraTableOneVlc;
// The largest level a code of B-14 or B-15 gives (larger ones come by escape).
inline constexpr int kLargestDctCodeLevel = 40;
// A DCT code as the coefficient loops read it: four bytes, so that the lookups the loops touch
// stay few cache lines (the prediction streams through the data cache between blocks). run is
// kEndOfBlock or kEscape for those; length 0 marks no code.
struct DctCode {
    std::uint8_t run = 0;
    std::uint8_t length = 0;
    std::uint8_t magnitude = 0;
    std::int8_t sign = 0; // 0 or -1
};
static_assert(sizeof(DctCode) == 4);
// The direct lookups of B-14 (first and later coefficients) and B-15 by the next kDctFastBits
// bits, for the coefficient loops (a constant shift, and no table pointer to keep in a
// register). They hold every code of up to 9 bits with its sign; B-14 and B-15 have none of 10.
inline constexpr int kDctFastBits = 9;
extern const std::array<DctCode, 1 << kDctFastBits> kDctFirstFast;
extern const std::array<DctCode, 1 << kDctFastBits> kDctNextFast;
extern const std::array<DctCode, 1 << kDctFastBits> kDctIntraTableOneFast;
// The codes those miss, by the kDctLongBits bits after their kDctLongZeros leading zeros (the
// window's top kLongestDctCode bits): one load where the class lookup takes a dozen steps.
inline constexpr int kDctLongZeros = 6;
inline constexpr int kLongestDctCode = 17; // with its sign
inline constexpr int kDctLongBits = kLongestDctCode - kDctLongZeros;
extern const std::array<DctCode, 1 << kDctLongBits> kDctFirstLong;
extern const std::array<DctCode, 1 << kDctLongBits> kDctNextLong;
extern const std::array<DctCode, 1 << kDctLongBits> kDctIntraTableOneLong;

} // namespace mpeg
