/*
 * Checks how pictures of different row orders and sizes land in the channel slots, and which dates
 * IsPlausibleTime accepts. Slot rows run bottom-up and keep a fixed length whatever the picture's
 * width. The size a write returns is the stored one, after clipping.
 */
#include <gtest/gtest.h>

#include "readers/ChannelFrameBuffers.h"
#include "readers/PlausibleTime.h"

TEST(ChannelFrameBuffers, TopDownPictureIsStoredBottomUpWithFixedRowLength) {
    ChannelFrameBuffers buffers;
    const uint32_t w = 720, h = 240;
    std::vector<uint8_t> picture(size_t(w) * 3 * h, 0);
    picture[0] = 11;                     // top row, first pixel
    picture[size_t(h - 1) * w * 3] = 22; // bottom row
    const auto size = buffers.WriteTopDown(3, picture.data(), w, h, size_t(w) * 3);
    EXPECT_EQ(size.width, 720u);
    EXPECT_EQ(size.height, 240u);
    EXPECT_EQ(buffers.Slot(3)[239 * ChannelFrameBuffers::RowBytes], 11);
    EXPECT_EQ(buffers.Slot(3)[0], 22);
}

TEST(ChannelFrameBuffers, NarrowPictureLeavesRestOfRowAndUnwrittenRowsAlone) {
    ChannelFrameBuffers buffers;
    std::fill_n(buffers.Slot(1), ChannelFrameBuffers::SlotBytes, uint8_t(9));
    std::vector<uint8_t> picture(352 * 3 * 2, 1);
    buffers.WriteBottomUp(1, picture.data(), 352, 2, 352 * 3);
    // The picture row ends at byte 1055; byte 1056 belongs to the unused rest of the slot row and
    // must keep its 9.
    EXPECT_EQ(buffers.Slot(1)[352 * 3 - 1], 1);
    EXPECT_EQ(buffers.Slot(1)[352 * 3], 9);
    EXPECT_EQ(buffers.Slot(1)[2 * ChannelFrameBuffers::RowBytes], 9);
}

TEST(ChannelFrameBuffers, OversizedPictureIsClippedToItsSlot) {
    ChannelFrameBuffers buffers;
    const uint32_t w = 800, h = 600;
    std::vector<uint8_t> picture(size_t(w) * 3 * h, 5);
    picture[0] = 77; // top-left pixel of the picture
    const auto size = buffers.WriteTopDown(15, picture.data(), w, h, size_t(w) * 3);
    EXPECT_EQ(size.width, 720u);
    EXPECT_EQ(size.height, 576u);
    // The top row still lands in the last slot row, 575, so the 24 rows dropped from 600 are the
    // picture's bottom ones.
    EXPECT_EQ(buffers.Slot(15)[575 * ChannelFrameBuffers::RowBytes], 77);
    // Slots are numbered 0 to 15; channel 16 stores nothing, reports height 0 and has no slot
    // pointer.
    EXPECT_EQ(buffers.WriteTopDown(16, picture.data(), w, h, w * 3).height, 0u);
    EXPECT_EQ(buffers.Slot(16), nullptr);
}

// The third field is the day of the week. Each refused row except the last, all zeros, has a
// single field out of range.
TEST(PlausibleTime, Table) {
    struct Case {
        platform::SYSTEMTIME t;
        bool plausible;
    } cases[] = {
        {{2024, 1, 0, 1, 0, 0, 0, 0}, true},       {{1901, 12, 0, 31, 23, 59, 59, 0}, true},
        {{4999, 6, 0, 15, 12, 30, 30, 0}, true},   {{1900, 6, 0, 15, 12, 30, 30, 0}, false},
        {{5000, 6, 0, 15, 12, 30, 30, 0}, false},  {{2024, 0, 0, 15, 12, 30, 30, 0}, false},
        {{2024, 13, 0, 15, 12, 30, 30, 0}, false}, {{2024, 6, 0, 0, 12, 30, 30, 0}, false},
        {{2024, 6, 0, 32, 12, 30, 30, 0}, false},  {{2024, 6, 0, 15, 24, 30, 30, 0}, false},
        {{2024, 6, 0, 15, 12, 60, 30, 0}, false},  {{2024, 6, 0, 15, 12, 30, 60, 0}, false},
        {{0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlausibleTime(c.t), c.plausible) << c.t.wYear << "-" << c.t.wMonth;
}
