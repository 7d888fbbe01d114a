#pragma once
// Geometry of the video grid in PaintBoxImage: SplitSide cells per side, each W / side wide and
// H / side high (integer division). Hit tests clamp into the grid, so a point on the far edge
// or beyond it still names a cell, and an empty box names cell 0.
namespace player {

struct CellRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct CellGrid {
    int width = 0;  // W
    int height = 0; // H
    int side = 1;   // SplitSide

    // The 0-based cell of a point (PaintBoxImageClick's arithmetic).
    int CellAt(int px, int py) const;
    // The 0-based cell for the hint (PaintBoxImageMouseMove's arithmetic, x * side / W); -1
    // when the point is not strictly inside the box.
    int HintCellAt(int px, int py) const;
    // Cell c's outline: its top-left corner and the cell size.
    CellRect Cell(int cell) const;
};

} // namespace player
