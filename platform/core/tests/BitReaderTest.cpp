/*
 * Checks BitReader's bit order, a full-width read off a byte boundary, and reads past the end.
 */
#include "platform/BitReader.h"

#include <gtest/gtest.h>

#include <array>

using platform::BitReader;

TEST(BitReader, ReadsMostSignificantBitFirstAcrossBytes) {
    const std::array<uint8_t, 3> bytes{0b1010'0000, 0xFF, 0x01};
    BitReader r(bytes);
    EXPECT_EQ(r.read(1), 1u);
    EXPECT_EQ(r.read(3), 0b010u);
    // The last four bits of 0xA0 and the first four of 0xFF.
    EXPECT_EQ(r.read(8), 0x0Fu);
    EXPECT_EQ(r.read(12), 0xF01u);
    EXPECT_EQ(r.bitsLeft(), 0u);
    EXPECT_FALSE(r.overrun());
}

TEST(BitReader, ThirtyTwoBitsAtAnOddOffset) {
    const std::array<uint8_t, 5> bytes{0x12, 0x34, 0x56, 0x78, 0x9A};
    BitReader r(bytes);
    r.skip(4);
    // These 32 bits touch all five bytes.
    EXPECT_EQ(r.peek(32), 0x23456789u);
}

TEST(BitReader, ZeroBitsPastTheEnd) {
    const std::array<uint8_t, 1> bytes{0xFF};
    BitReader r(bytes);
    // Eight real bits, then four zeros in the low places.
    EXPECT_EQ(r.read(12), 0xFF0u);
    EXPECT_TRUE(r.overrun());
    EXPECT_EQ(r.read(32), 0u);
}
