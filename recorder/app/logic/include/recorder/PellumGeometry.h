#pragma once
// Where the main dialog puts the control panel and the channel windows, in pixels of the
// dialog's client area. Integer division throughout, so every cell of a view has the same size
// and the last row and column may leave a few pixels free.
#include <array>
#include <optional>

namespace recorder {

inline constexpr int kWindowCount = 16;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct PanelLayout {
    Rect panel;
    Rect videoArea;
};

// `CPellumDlg::LayoutPanel`: the panel keeps its width, top and bottom and moves to the right
// edge; the picture area takes what is left of it. A client narrower than the panel leaves an
// empty picture area rather than one of negative width.
PanelLayout layoutPanel(const Rect& panel, int clientWidth, int clientHeight);

// Placement of the 16 channel windows; an empty entry is a hidden window.
using ChannelPlacement = std::array<std::optional<Rect>, kWindowCount>;

// Views over the picture area: all sixteen, page 1-4 of the four view, one channel.
ChannelPlacement layoutSixteen(const Rect& area);
ChannelPlacement layoutFour(const Rect& area, int page);
ChannelPlacement layoutSingle(const Rect& area, int channel);

} // namespace recorder
