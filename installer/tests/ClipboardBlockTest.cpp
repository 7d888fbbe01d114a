/*
 * Tests the clipboard form of a device list: a count of four bytes, low byte first, followed by
 * 34-byte records. Decoding must never read more records than the block really holds, whatever its
 * count says.
 */
#include "installer/ClipboardBlock.h"

#include <installertest/TestDevices.h>

#include <gtest/gtest.h>

using namespace installer;
using namespace installer::test;

TEST(ClipboardBlock, TwoDevicesAre72Bytes) {
    const std::vector<CServerProp> props{ExampleDevice(),
                                         MakeDevice("00-0c-29-00-00-01", "10.0.0.2")};
    const std::vector<uint8_t> block = EncodeClipboardBlock(props);
    ASSERT_EQ(block.size(), 72u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 4), Bytes({2, 0, 0, 0}));
    // The first record starts at 4 and the second at 4 + 34 = 38. Within a record the address
    // begins at byte 6, so byte 9 is its last octet, the 2 of 10.0.0.2.
    EXPECT_EQ(block[4 + 6], 192);
    EXPECT_EQ(block[38 + 9], 2);

    const auto back = DecodeClipboardBlock(block);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].IsEqual(props[0]));
    EXPECT_TRUE(back[1].IsEqual(props[1]));
}

TEST(ClipboardBlock, CountIsBoundedByTheBlock) {
    const std::vector<CServerProp> props{ExampleDevice(), ExampleDevice()};
    const std::vector<uint8_t> twoDevices = EncodeClipboardBlock(props);
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        size_t records;
    };
    auto withCount = [&](uint32_t count, size_t size) {
        // The size may be at most the 72 bytes of the source block and at least 4, since the count
        // is written over the first four bytes.
        std::vector<uint8_t> b(twoDevices.begin(), twoDevices.begin() + long(size));
        b[0] = uint8_t(count);
        b[1] = uint8_t(count >> 8);
        b[2] = uint8_t(count >> 16);
        b[3] = uint8_t(count >> 24);
        return b;
    };
    // The smaller of the count and the whole records present wins: 60 bytes leave 56 after the
    // count, which is one record and 22 unused bytes.
    const Case cases[] = {
        {"empty block", {}, 0},
        {"count cut short", Bytes({2, 0, 0}), 0},
        {"count zero", withCount(0, 72), 0},
        {"count one of two", withCount(1, 72), 1},
        {"count larger than block", withCount(0xffffffffu, 72), 2},
        {"half a record", withCount(2, 60), 1},
        {"extra bytes",
         [&] {
             auto b = twoDevices;
             b.push_back(7);
             return b;
         }(),
         2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeClipboardBlock(c.block).size(), c.records) << c.name;
}

TEST(ClipboardBlock, FormatIsAPrivateMimeTypeNamedAfterTheFormatName) {
    EXPECT_EQ(CServerProp::GetClipboardFormat(),
              "application/x-{0E861DFF-B368-466d-A687-9E44F626611E}");
}
