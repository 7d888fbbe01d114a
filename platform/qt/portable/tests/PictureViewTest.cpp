/*
 * Checks the bounds test for 24-bit pictures and the clipping done before one is drawn. Drawing
 * relies on both: the view must hold every row it claims, and the source rectangle must lie inside
 * the picture.
 */
#include "platform/PictureView.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

TEST(PictureView, ValidOnlyWhenEveryRowIsInside) {
    // Two rows with a stride of 8, of which 2 x 3 = 6 bytes are pixels. The smallest valid size is
    // therefore 8 + 6 = 14, without padding after the last row.
    std::vector<std::uint8_t> bytes(8 * 2);
    PictureView view{bytes.data(), bytes.size(), 2, 2, 8};
    EXPECT_TRUE(view.isValid());
    view.size = 8 + 5; // the last row needs only width x 3 bytes
    EXPECT_FALSE(view.isValid());
    view.size = 8 + 6;
    EXPECT_TRUE(view.isValid());
    view.stride = 5; // narrower than a row
    EXPECT_FALSE(view.isValid());
    view = {nullptr, 16, 2, 2, 8};
    EXPECT_FALSE(view.isValid());
    view = {bytes.data(), bytes.size(), 0, 2, 8};
    EXPECT_FALSE(view.isValid());
    // Rows are padded to a multiple of four bytes: 6 becomes 8, 24 stays, 3 becomes 4.
    EXPECT_EQ(dibStride(2), 8);
    EXPECT_EQ(dibStride(8), 24);
    EXPECT_EQ(dibStride(1), 4);
}

TEST(PictureView, SourceOutsideThePictureIsClippedInProportion) {
    struct Row {
        PixelRect source;
        PixelRect destination;
        bool drawn;
        PixelRect plannedSource;
        PixelRect plannedDestination;
    };
    // A 100 x 80 picture.
    const Row rows[] = {
        {{0, 0, 100, 80}, {0, 0, 200, 160}, true, {0, 0, 100, 80}, {0, 0, 200, 160}},
        // the player's crop: top - 4 above the picture
        {{0, -4, 100, 84}, {10, 10, 100, 84}, true, {0, 0, 100, 80}, {10, 14, 100, 80}},
        // reaching past the right and bottom edges
        {{50, 40, 100, 80}, {0, 0, 200, 160}, true, {50, 40, 50, 40}, {0, 0, 100, 80}},
        {{100, 0, 10, 10}, {0, 0, 10, 10}, false, {}, {}},
        {{0, 0, 0, 10}, {0, 0, 10, 10}, false, {}, {}},
        {{0, 0, 10, 10}, {0, 0, 0, 10}, false, {}, {}},
    };
    for (const Row& row : rows) {
        // What is cut from the source is cut from the destination at the same scale. In the third
        // row 100 x 80 maps to 200 x 160, a factor of 2, so the remaining 50 x 40 covers 100 x 80.
        const auto plan = planPictureDraw(100, 80, row.source, row.destination);
        ASSERT_EQ(plan.has_value(), row.drawn);
        if (!plan) continue;
        EXPECT_EQ(plan->source, row.plannedSource);
        EXPECT_EQ(plan->destination, row.plannedDestination);
    }
}
