/*
 * Checks ByteReader's two byte orders, its lasting stop after a failed read, and its bounds checks
 * at extreme counts.
 */
#include "platform/ByteReader.h"

#include <gtest/gtest.h>

#include <array>

using platform::ByteReader;

TEST(ByteReader, ReadsBothByteOrders) {
    const std::array<uint8_t, 10> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ByteReader r(bytes);
    EXPECT_EQ(r.readU16Le(), 0x0201);
    EXPECT_EQ(r.readU16Be(), 0x0304);
    EXPECT_EQ(r.readU32Le(), 0x08070605u);
    EXPECT_EQ(r.remaining(), 2u);
    EXPECT_FALSE(r.overrun());
}

TEST(ByteReader, StopsAtTheEndAndStaysStopped) {
    const std::array<uint8_t, 3> bytes{1, 2, 3};
    ByteReader r(bytes);
    // Four bytes are wanted and three are there; the failure uses up the rest, so even a single
    // byte is refused afterwards.
    EXPECT_FALSE(r.readU32Le().has_value());
    EXPECT_TRUE(r.overrun());
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.readU8().has_value());
}

TEST(ByteReader, HugeCountsDoNotWrap) {
    const std::array<uint8_t, 4> bytes{};
    ByteReader r(bytes);
    ASSERT_TRUE(r.skip(1));
    // From position 1, adding SIZE_MAX would wrap to 0 and seem in range.
    EXPECT_FALSE(r.readBytes(SIZE_MAX).has_value());
    EXPECT_FALSE(r.seek(5));
    EXPECT_TRUE(r.seek(4));
    EXPECT_FALSE(r.peek().has_value());
}
