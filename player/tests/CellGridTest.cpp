/*
 * Checks how player::CellGrid maps points to cells and cells to rectangles, with cells numbered
 * row by row from 0 and a cell's size being the picture size divided by the side, rounded down.
 */
#include <gtest/gtest.h>

#include <player/CellGrid.h>

using player::CellGrid;

TEST(CellGrid, ClickCellsClampIntoTheGrid) {
    struct Case {
        int w, h, side, x, y, cell;
    };
    // With 640x480 and side 4 a cell is 160x120, so (160, 120) is column 1, row 1: 1 * 4 + 1 = 5.
    // At 643 wide, x 642 gives 642 / 160 = 4, which clamps to 3.
    const Case cases[] = {
        {640, 480, 4, 0, 0, 0},      {640, 480, 4, 159, 119, 0},  {640, 480, 4, 160, 120, 5},
        {640, 480, 4, 639, 479, 15}, {640, 480, 4, 640, 480, 15}, {643, 483, 4, 642, 482, 15},
        {640, 480, 3, 639, 0, 2},    {640, 480, 1, 600, 400, 0},  {640, 480, 2, -5, -5, 0},
        {3, 3, 4, 2, 2, 0},          {0, 0, 4, 10, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ((CellGrid{c.w, c.h, c.side}.CellAt(c.x, c.y)), c.cell)
            << c.w << "x" << c.h << "/" << c.side << " at " << c.x << "," << c.y;
}

TEST(CellGrid, HintCellsOnlyStrictlyInside) {
    const CellGrid grid{640, 480, 4};
    EXPECT_EQ(grid.HintCellAt(0, 10), -1);
    EXPECT_EQ(grid.HintCellAt(10, 0), -1);
    EXPECT_EQ(grid.HintCellAt(640, 10), -1);
    EXPECT_EQ(grid.HintCellAt(1, 1), 0);
    EXPECT_EQ(grid.HintCellAt(639, 479), 15);
    EXPECT_EQ(grid.HintCellAt(320, 240), 10);
}

TEST(CellGrid, CellOutlines) {
    const CellGrid grid{643, 483, 4};
    const auto cell = grid.Cell(6);
    EXPECT_EQ(cell.x, 320);
    EXPECT_EQ(cell.y, 120);
    EXPECT_EQ(cell.width, 160);
    EXPECT_EQ(cell.height, 120);
}
