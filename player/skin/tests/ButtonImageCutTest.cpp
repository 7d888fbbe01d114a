/*
 * Checks how a button's look is cut out of a picture and pasted back. Pictures are built so that
 * each pixel carries its own coordinates and a tag, which lets a test tell from the bytes alone
 * where a pixel came from. The cut begins one row below Top, is as wide as the rounded row width
 * and is clipped to the picture; the paste is clipped to its target in the same way.
 */
#include "skin/ButtonImageCut.h"
#include "skin/ButtonMapParser.h"

#include <gtest/gtest.h>

namespace skin {
namespace {

// Every pixel tells where it came from: blue = x, green = y, red = a tag.
platform::BgrImage tagged(int width, int height, uint8_t tag) {
    // Coordinates go into single bytes, so they stay unique only for pictures up to 256 pixels a
    // side.
    platform::BgrImage picture{width, height, std::vector<uint8_t>(size_t(width * height * 3))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &picture.pixels[size_t(y) * picture.stride() + size_t(x) * 3];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = tag;
        }
    return picture;
}

// Fills in the fields that the parser would otherwise derive, so that these tests need no map
// text.
BUTTON_MAP button(int32_t left, int32_t top, int32_t width, int32_t height) {
    BUTTON_MAP b;
    b.Left = left, b.Top = top, b.Width = width, b.Height = height;
    b.Right = left + width, b.Bottom = top + height;
    b.RowWidth = RowWidthOf(width);
    return b;
}

TEST(ButtonImageCut, CutsRowsBelowTheTopAndTheRoundedRowWidth) {
    const platform::BgrImage picture = tagged(40, 20, 9);
    const auto image = CutButtonImage(picture, button(4, 3, 10, 5));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Left, 4);
    EXPECT_EQ(image->Top, 4);    // row Top itself is not part of the look
    EXPECT_EQ(image->Width, 12); // RowWidth of 10
    EXPECT_EQ(image->Height, 4); // rows Top + 1 to Bottom - 1
    EXPECT_EQ(image->Pixels[0], 4);
    EXPECT_EQ(image->Pixels[1], 4);
    // Pixels are packed without gaps, so the last three bytes are the bottom right pixel: column 4
    // + 12 - 1 = 15, row 4 + 4 - 1 = 7.
    const size_t last = image->Pixels.size() - 3;
    EXPECT_EQ(image->Pixels[last], 15);
    EXPECT_EQ(image->Pixels[last + 1], 7);
}

TEST(ButtonImageCut, ClipsToThePicture) {
    const platform::BgrImage picture = tagged(10, 6, 1);
    struct Row {
        BUTTON_MAP b;
        bool cut;
        int left, top, width, height;
    };
    // The picture is 10 x 6 and widths are rounded first. In the second row 8 becomes 12, so
    // columns -5 to 6 are clipped to 0 to 6, which is 7; rows -2 to 2 are clipped to 0 to 2, which
    // is 3. The last row puts Left so high that adding the row width 12 would overflow an int.
    const Row rows[] = {
        {button(2, 1, 3, 4), true, 2, 2, 8, 3},   // right edge
        {button(-5, -3, 8, 6), true, 0, 0, 7, 3}, // left and top
        {button(8, 4, 12, 12), true, 8, 5, 2, 1}, // bottom
        {button(10, 0, 5, 5), false, 0, 0, 0, 0}, // right of the picture
        {button(0, 5, 5, 5), false, 0, 0, 0, 0},  // only row Top inside
        {button(0, 0, 5, 1), false, 0, 0, 0, 0},  // one row: nothing below the top
        {button(INT32_MAX - 1, 0, 1, 4), false, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        const auto image = CutButtonImage(picture, row.b);
        ASSERT_EQ(image.has_value(), row.cut) << row.b.Left << "," << row.b.Top;
        // Nothing more to compare when no cut was expected.
        if (!image) continue;
        EXPECT_EQ(image->Left, row.left);
        EXPECT_EQ(image->Top, row.top);
        EXPECT_EQ(image->Width, row.width);
        EXPECT_EQ(image->Height, row.height);
        EXPECT_EQ(image->Pixels.size(), size_t(row.width * row.height * 3));
        EXPECT_EQ(image->Pixels[0], row.left);
        EXPECT_EQ(image->Pixels[1], row.top);
    }
}

TEST(ButtonImageCut, PasteCopiesOverTheSamePlace) {
    const auto image = CutButtonImage(tagged(20, 10, 200), button(3, 2, 4, 4));
    ASSERT_TRUE(image);
    platform::BgrImage target = tagged(20, 10, 0);
    EXPECT_TRUE(PasteButtonImage(target, *image));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint8_t* p = &target.pixels[size_t(y) * target.stride() + size_t(x) * 3];
            // Width 4 is rounded to 12, giving columns 3 to 14; rows run from Top + 1 = 3 to
            // Bottom - 1 = 5.
            const bool inside = x >= 3 && x < 15 && y >= 3 && y < 6;
            EXPECT_EQ(p[2], inside ? 200 : 0) << x << "," << y;
            EXPECT_EQ(p[0], x);
            EXPECT_EQ(p[1], y);
        }
}

TEST(ButtonImageCut, PasteClipsToASmallerBackground) {
    const auto image = CutButtonImage(tagged(40, 30, 200), button(6, 4, 24, 20));
    ASSERT_TRUE(image);
    platform::BgrImage target = tagged(10, 8, 0);
    EXPECT_TRUE(PasteButtonImage(target, *image));
    // The cut covers columns 6 to 29 and rows 5 to 23, so column 9, row 7, the target's last
    // pixel, is the corner of what fits.
    EXPECT_EQ(target.pixels[(7 * 10 + 9) * 3 + 2], 200);
    EXPECT_EQ(target.pixels[(4 * 10 + 9) * 3 + 2], 0); // row Top stays
    // Column 6 lies beyond a picture 4 wide, so nothing is pasted and the result is false, as it
    // is for an empty picture.
    platform::BgrImage tiny = tagged(4, 4, 0);
    EXPECT_FALSE(PasteButtonImage(tiny, *image));
    platform::BgrImage none;
    EXPECT_FALSE(PasteButtonImage(none, *image));
}

} // namespace
} // namespace skin
