/*
 * Splits a dialog's client area into a right-hand panel and a picture area, and divides a picture
 * area into cells for the channel windows. The result of layoutPanel supplies the area that the
 * view layouts take. Each view layout fills a placement indexed by channel, in which an entry left
 * empty means that the window is not shown.
 */
#include "recorder/PellumGeometry.h"

#include <algorithm>

namespace recorder {
namespace {

// Window `first + 2r + c` (or `4r + c`) at column c, row r of a grid of `side` x `side` cells.
ChannelPlacement layoutGrid(const Rect& area, int side, int first) {
    ChannelPlacement placement;
    // Integer division drops the remainder: 723 pixels over 4 columns give cells of 180, so the
    // last column ends at 720.
    const int cellWidth = area.width() / side;
    const int cellHeight = area.height() / side;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const int left = area.left + column * cellWidth;
            const int top = area.top + row * cellHeight;
            placement[size_t(first + row * side + column)] =
                Rect{left, top, left + cellWidth, top + cellHeight};
        }
    }
    return placement;
}

} // namespace

PanelLayout layoutPanel(const Rect& panel, int clientWidth, int clientHeight) {
    PanelLayout layout;
    const int width = panel.width();
    layout.panel = Rect{clientWidth - width, panel.top, clientWidth, panel.bottom};
    // Only the picture area is clamped; a panel wider than the client keeps its negative left
    // edge.
    layout.videoArea = Rect{0, 0, std::max(0, layout.panel.left), std::max(0, clientHeight)};
    return layout;
}

ChannelPlacement layoutSixteen(const Rect& area) { return layoutGrid(area, 4, 0); }

ChannelPlacement layoutFour(const Rect& area, int page) {
    // Pages count from 1. Any other number gives a placement that shows no window.
    if (page < 1 || page > 4) return {};
    // Page 3 starts at window 4 * 2 = 8.
    return layoutGrid(area, 2, 4 * (page - 1));
}

ChannelPlacement layoutSingle(const Rect& area, int channel) {
    ChannelPlacement placement;
    // The range check must come before the cast, because -1 as size_t would index far outside the
    // array.
    if (channel >= 0 && channel < kWindowCount) placement[size_t(channel)] = area;
    return placement;
}

} // namespace recorder
