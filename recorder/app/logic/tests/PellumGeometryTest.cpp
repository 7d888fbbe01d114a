/*
 * Checks the layout functions directly with fixed rectangles, without a dialog or a view. Tables
 * pair an input area with the exact expected pixels for the panel split and for single cells, and
 * a last test checks which windows each view shows, including pages and channels out of range.
 */
#include "recorder/PellumGeometry.h"

#include <gtest/gtest.h>

namespace recorder {
namespace {

TEST(PellumGeometryTest, PanelMovesToTheRightEdgeKeepingWidthTopAndBottom) {
    struct Case {
        int clientWidth, clientHeight;
        Rect panel, expectedPanel, expectedArea;
    };
    // The panel is 203 wide throughout, so its left edge is the client width minus 203: 927 gives
    // 724 and 1600 gives 1397. The later rows start from a panel that was already moved, which
    // proves that its old position does not matter.
    const Case cases[] = {
        {927, 710, {700, 12, 903, 696}, {724, 12, 927, 696}, {0, 0, 724, 710}},
        {1600, 900, {724, 12, 927, 696}, {1397, 12, 1600, 696}, {0, 0, 1397, 900}},
        {400, 300, {1397, 12, 1600, 696}, {197, 12, 400, 696}, {0, 0, 197, 300}},
        // Narrower than the panel: the picture area is empty, never of negative width.
        {150, 300, {197, 12, 400, 696}, {-53, 12, 150, 696}, {0, 0, 0, 300}},
    };
    for (const Case& c : cases) {
        const PanelLayout layout = layoutPanel(c.panel, c.clientWidth, c.clientHeight);
        EXPECT_EQ(layout.panel, c.expectedPanel) << c.clientWidth << "x" << c.clientHeight;
        EXPECT_EQ(layout.videoArea, c.expectedArea) << c.clientWidth << "x" << c.clientHeight;
    }
}

TEST(PellumGeometryTest, CellsOfEveryViewOverPictureAreas) {
    struct Case {
        const char* view;
        Rect area;
        int page;      // page of the four view or channel of the single view
        int window;    // a shown window
        Rect expected; // its cell
    };
    // 724 x 710 over four columns and rows gives cells of 181 x 177. Window 5 is row 1, column 1
    // and so starts at 181, 177. With 3 x 3 pixels the cells shrink to nothing, but the window
    // still has a placement.
    const Case cases[] = {
        {"16", {0, 0, 724, 710}, 0, 0, {0, 0, 181, 177}},
        {"16", {0, 0, 724, 710}, 0, 5, {181, 177, 362, 354}},
        {"16", {0, 0, 724, 710}, 0, 15, {543, 531, 724, 708}},
        // 723 x 709: integer division leaves the last pixels free.
        {"16", {0, 0, 723, 709}, 0, 15, {540, 531, 720, 708}},
        {"16", {0, 0, 3, 3}, 0, 15, {0, 0, 0, 0}},
        {"4", {0, 0, 724, 710}, 1, 0, {0, 0, 362, 355}},
        {"4", {0, 0, 724, 710}, 3, 8, {0, 0, 362, 355}},
        {"4", {0, 0, 724, 710}, 3, 9, {362, 0, 724, 355}},
        {"4", {0, 0, 724, 710}, 3, 10, {0, 355, 362, 710}},
        {"4", {0, 0, 725, 711}, 4, 15, {362, 355, 724, 710}},
        {"1", {0, 0, 724, 710}, 6, 6, {0, 0, 724, 710}},
        {"1", {0, 0, 1397, 900}, 15, 15, {0, 0, 1397, 900}},
    };
    for (const Case& c : cases) {
        const std::string view = c.view;
        // The page column serves as page or channel depending on the view, and the sixteen view
        // ignores it.
        const ChannelPlacement placement = view == "16"  ? layoutSixteen(c.area)
                                           : view == "4" ? layoutFour(c.area, c.page)
                                                         : layoutSingle(c.area, c.page);
        // ASSERT leaves the test on failure, so the next line does not dereference an empty
        // optional.
        ASSERT_TRUE(placement[size_t(c.window)].has_value()) << view << " window " << c.window;
        EXPECT_EQ(*placement[size_t(c.window)], c.expected) << view << " window " << c.window;
    }
}

TEST(PellumGeometryTest, EachViewShowsItsWindowsOnly) {
    const Rect area{0, 0, 800, 600};
    // Collects the indices with a placement; the rectangles themselves do not matter here.
    auto shown = [](const ChannelPlacement& placement) {
        std::vector<int> windows;
        for (int i = 0; i < kWindowCount; ++i)
            if (placement[size_t(i)]) windows.push_back(i);
        return windows;
    };
    EXPECT_EQ(shown(layoutSixteen(area)).size(), 16u);
    EXPECT_EQ(shown(layoutFour(area, 2)), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(shown(layoutSingle(area, 6)), (std::vector<int>{6}));
    // Pages 0 and 5 lie just outside the range of 1 to 4.
    EXPECT_TRUE(shown(layoutFour(area, 0)).empty());
    EXPECT_TRUE(shown(layoutFour(area, 5)).empty());
    // 16 is one past the last channel, and -1 is the value that would wrap if it were cast
    // unchecked.
    EXPECT_TRUE(shown(layoutSingle(area, 16)).empty());
    EXPECT_TRUE(shown(layoutSingle(area, -1)).empty());
}

} // namespace
} // namespace recorder
