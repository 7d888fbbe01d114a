/*
 * Answers which channel a display cell shows and whether a channel belongs to the current split.
 * SplitSide picks the cell map, and a new state starts with cell n showing channel n.
 */
#include "player/PlayerState.h"

namespace player {

PlayerState::PlayerState() {
    ResetCellMaps();
    ActiveImageData.emplace<CVImageData>();
}

void PlayerState::ResetCellMaps() {
    for (size_t i = 0; i < CellMap4.size(); ++i) CellMap4[i] = int32_t(i);
    for (size_t i = 0; i < CellMap9.size(); ++i) CellMap9[i] = int32_t(i);
    for (size_t i = 0; i < CellMap16.size(); ++i) CellMap16[i] = int32_t(i);
}

// Cells and the returned channel count from 0, while SingleChannel counts from 1, so its 0 comes
// out as -1, no channel. With side 3, cells 0 to 8 are valid and 9 gives -1.
int PlayerState::ChannelOfCell(int cell) const {
    const int side = SplitSide.load();
    if (cell < 0 || cell >= side * side) return -1;
    switch (side) {
    case 1: return SingleChannel.load() - 1;
    case 2: return CellMap4[size_t(cell)].load();
    case 3: return CellMap9[size_t(cell)].load();
    case 4: return CellMap16[size_t(cell)].load();
    default: return -1;
    }
}

bool PlayerState::ChannelInSplit(int channel) const {
    auto inMap = [channel](const auto& map) {
        for (const auto& entry : map)
            if (entry.load() == channel) return true;
        return false;
    };
    switch (SplitSide.load()) {
    case 1:
    case 4: return true;
    case 2: return inMap(CellMap4);
    case 3: return inMap(CellMap9);
    default: return false;
    }
}

} // namespace player
