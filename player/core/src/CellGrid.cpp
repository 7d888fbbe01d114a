/*
 * Converts between pixel positions and the cells of a square grid, numbered row by row from 0.
 */
#include "player/CellGrid.h"

#include <algorithm>

namespace player {
namespace {
// Raising side to at least 1 keeps the upper bound from falling below 0, which std::clamp does not
// allow.
int clampIndex(int value, int side) { return std::clamp(value, 0, std::max(side, 1) - 1); }
} // namespace

int CellGrid::CellAt(int px, int py) const {
    if (side <= 0) return 0;
    const int cellWidth = width / side;
    const int cellHeight = height / side;
    // Pixels left over by the division go to the last column: with width 100 and side 3, cells are
    // 33 wide and px 99 gives 3, clamped to 2.
    const int column = cellWidth > 0 ? clampIndex(px / cellWidth, side) : 0;
    const int row = cellHeight > 0 ? clampIndex(py / cellHeight, side) : 0;
    return column + side * row;
}

int CellGrid::HintCellAt(int px, int py) const {
    if (side <= 0 || px <= 0 || py <= 0 || px >= width || py >= height) return -1;
    // Multiplying first spreads the remainder, so borders can differ from CellAt: at width 100 and
    // side 3, px 66 is column 1 here but column 2 there.
    const int column = clampIndex(px * side / width, side);
    const int row = clampIndex(py * side / height, side);
    return column + side * row;
}

CellRect CellGrid::Cell(int cell) const {
    if (side <= 0) return {};
    const int cellWidth = width / side;
    const int cellHeight = height / side;
    return {cellWidth * (cell % side), cellHeight * (cell / side), cellWidth, cellHeight};
}

} // namespace player
