#pragma once
// Where LayoutControls puts the main form's controls, and the geometry the skin keeps from
// the start (LayoutTable).
#include <array>

namespace skin {

struct ControlRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const ControlRect&) const = default;
};

struct ControlLayout {
    ControlRect PaintBoxImage; // inside PanelImageBox
    ControlRect PanelImageBox;
    ControlRect StaticTextSpeed;
    ControlRect StaticTextDate;
    ControlRect StaticTextTime;
    ControlRect StaticTextType;
    ControlRect ProgressBarTime;
    ControlRect MemoInfo;
    int Shape1Top = 0;
    int Shape1Left = 0;
    int Shape1Height = 0;
    int FontSize = 1; // of the captions and the memo
};

struct WindowRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct LayoutTable {
    int PaintBoxWidth = 0; // before the skin sized the window
    int PaintBoxHeight = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    WindowRect Form; // position at that moment, client size after the skin sized it
    std::array<ControlRect, 6> Controls{}; // entries 47 to 52 as last laid out
};

// The screen values the layout needs (GetSystemMetrics).
struct ScreenMetrics {
    int CxScreen = 1024;
    int CyScreen = 768;
    int CxEdge = 2;
    int CyIconAndEdges = 40; // SM_CYICON + 4 x SM_CXEDGE
    int CxMaximized = 1032;
    int CyMaximized = 776;
};

} // namespace skin
