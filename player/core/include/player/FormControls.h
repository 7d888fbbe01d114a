#pragma once
// What the main form's controls hold, without the widgets: the Qt window shows these values.
// Only the UI thread touches them.
#include <string>
#include <vector>

namespace player {

enum class Bevel { Lowered, Raised };

struct StaticTextControl {
    std::string Caption;
    Bevel BevelInner = Bevel::Lowered;
};

struct ProgressBarControl {
    int Position = 0;
    int Max = 100;
    int Left = 0;
    int Width = 0;
};

struct ShapeControl {
    int Left = 0;
    int Width = 0;
};

struct MemoControl {
    bool Visible = false;
    std::vector<std::string> Lines;
};

// Text that FormPaint writes into the video picture (the snapshot caption).
struct CanvasText {
    bool Shown = false;
    int X = 0;
    int Y = 0;
    std::string Text;
};

} // namespace player
