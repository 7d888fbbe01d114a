// The direct lookup of the short codes gives what the leading-zero class lookup gives, for every
// table and every pattern of the next 17 bits (the longest code with its sign).
#include <cstdint>

#include <gtest/gtest.h>

#include "MpegVlc.h"

namespace {

struct NamedTable {
    const char* name;
    const mpeg::VlcView* view;
};

class VlcTables : public ::testing::TestWithParam<NamedTable> {};

TEST_P(VlcTables, FastLookupEqualsClassLookup) {
    const mpeg::VlcView& view = *GetParam().view;
    for (std::uint32_t prefix = 0; prefix < (1u << 17); ++prefix) {
        for (const std::uint32_t tail : {0u, 0x7FFFu}) {
            const std::uint32_t window = (prefix << 15) | tail;
            const mpeg::VlcEntry& fast = view.Lookup(window);
            const mpeg::VlcEntry& slow = view.LookupByClass(window);
            ASSERT_EQ(fast.length, slow.length) << std::hex << window;
            ASSERT_EQ(fast.first, slow.first) << std::hex << window;
            ASSERT_EQ(fast.second, slow.second) << std::hex << window;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, VlcTables,
    ::testing::Values(NamedTable{"MacroblockAddressIncrement",
                                 &mpeg::kMacroblockAddressIncrementVlc},
                      NamedTable{"IMacroblockType", &mpeg::kIMacroblockTypeVlc},
                      NamedTable{"PMacroblockType", &mpeg::kPMacroblockTypeVlc},
                      NamedTable{"BMacroblockType", &mpeg::kBMacroblockTypeVlc},
                      NamedTable{"CodedBlockPattern", &mpeg::kCodedBlockPatternVlc},
                      NamedTable{"MotionCode", &mpeg::kMotionCodeVlc},
                      NamedTable{"DcSizeLuma", &mpeg::kDcSizeLumaVlc},
                      NamedTable{"DcSizeChroma", &mpeg::kDcSizeChromaVlc},
                      NamedTable{"DctFirst", &mpeg::kDctFirstVlc},
                      NamedTable{"DctNext", &mpeg::kDctNextVlc},
                      NamedTable{"DctIntraTableOne", &mpeg::kDctIntraTableOneVlc}),
    [](const ::testing::TestParamInfo<NamedTable>& info) { return std::string(info.param.name); });

// The coefficient loops' four-byte lookups (the direct one, then the one for codes after six
// zeros) give what the class lookup gives, for every pattern of the next 17 bits.
struct NamedDctTable {
    const char* name;
    const mpeg::VlcView* view;
    const mpeg::DctCode* fast;
    const mpeg::DctCode* longCodes;
};

class DctLookups : public ::testing::TestWithParam<NamedDctTable> {};

TEST_P(DctLookups, EqualClassLookup) {
    const NamedDctTable& table = GetParam();
    for (std::uint32_t prefix = 0; prefix < (1u << mpeg::kLongestDctCode); ++prefix) {
        const std::uint32_t window = prefix << (32 - mpeg::kLongestDctCode);
        const mpeg::DctCode* code = &table.fast[window >> (32 - mpeg::kDctFastBits)];
        if (code->length == 0) code = &table.longCodes[prefix & ((1u << mpeg::kDctLongBits) - 1)];
        const mpeg::VlcEntry& slow = table.view->LookupByClass(window);
        ASSERT_EQ(code->length, slow.length) << std::hex << window;
        if (slow.length == 0) continue;
        ASSERT_EQ(code->run, slow.first) << std::hex << window;
        ASSERT_EQ(code->sign ? -code->magnitude : code->magnitude, slow.second)
            << std::hex << window;
        ASSERT_TRUE(code->sign == 0 || code->sign == -1) << std::hex << window;
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, DctLookups,
    ::testing::Values(NamedDctTable{"First", &mpeg::kDctFirstVlc, mpeg::kDctFirstFast.data(),
                                    mpeg::kDctFirstLong.data()},
                      NamedDctTable{"Next", &mpeg::kDctNextVlc, mpeg::kDctNextFast.data(),
                                    mpeg::kDctNextLong.data()},
                      NamedDctTable{"IntraTableOne", &mpeg::kDctIntraTableOneVlc,
                                    mpeg::kDctIntraTableOneFast.data(),
                                    mpeg::kDctIntraTableOneLong.data()}),
    [](const ::testing::TestParamInfo<NamedDctTable>& info) {
        return std::string(info.param.name);
    });

// A spot check that the fast path holds the standard's short codes: "11" + sign is run 0 level 1
// after the first coefficient, "10" ends the block, "0000 01" escapes.
TEST(VlcTables, ShortDctCodes) {
    EXPECT_EQ(mpeg::kDctNextVlc.Lookup(0xC0000000u).second, 1);
    EXPECT_EQ(mpeg::kDctNextVlc.Lookup(0xE0000000u).second, -1);
    EXPECT_EQ(mpeg::kDctNextVlc.Lookup(0x80000000u).first, mpeg::kEndOfBlock);
    EXPECT_EQ(mpeg::kDctNextVlc.Lookup(0x04000000u).first, mpeg::kEscape);
    EXPECT_EQ(mpeg::kDctFirstVlc.Lookup(0x80000000u).second, 1);
}

} // namespace
