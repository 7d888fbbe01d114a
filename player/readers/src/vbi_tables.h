#pragma once
#include <array>
#include <cstdint>

// How one VBI line of a 24-bit ".dvr" picture is read for each VideoProtocol, measured from the
// line's first bright column x0.
struct VbiCellLayout {
    int checkFrom;   // the line carries data when columns x0+checkFrom ...
    int checkCount;  // ... (this many) average above 128
    bool x0Below720; // Pelco also wants x0 < 720
    int firstCell;   // first cell starts at x0 + firstCell
    int cellWidth;
    int averageFrom; // columns averaged inside a cell, from the cell start
    int averageCount;
};

extern const std::array<VbiCellLayout, 3> kVbiCellLayouts;

// ".mpg" luma lines: no start detection.
inline constexpr int kLumaFirstCell = 112;
inline constexpr int kLumaCellWidth = 32;
inline constexpr int kLumaAverageFrom = 4;
inline constexpr int kLumaAverageCount = 24;
