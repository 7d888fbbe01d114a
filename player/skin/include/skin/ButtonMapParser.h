#pragma once
// LoadButtonMap: reads "Icon\button.map" into the button table. Sections not found, lines
// out of order and bad numbers are handled as the map's grammar says; every value is kept
// within range, so nothing read here can make a later cut or draw leave its picture.
#include "skin/BUTTON_MAP.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace skin {

struct ButtonMapResult {
    bool Found = false;       // the file was there
    bool MemoVisible = false; // a [ShapeMemoInfo] section was read
};

// A line longer than this ends the reading.
inline constexpr size_t kMaxMapLine = 254;
// Only this much of a map file is read.
inline constexpr size_t kMaxMapBytes = 1 << 20;

// The map's text (what LoadButtonMap reads from the file).
ButtonMapResult ParseButtonMap(std::string_view text, ButtonTable& buttons);
// "Icon\button.map" in the program's folder, found without regard to case.
ButtonMapResult LoadButtonMap(const std::string& exeFolder, ButtonTable& buttons);

// RowWidth of a width: 6 x k with k = (width + 5) div 6 raised to the next even number.
int32_t RowWidthOf(int32_t width);

} // namespace skin
