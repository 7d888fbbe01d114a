#pragma once
// What the skin asks of the main form while it handles the mouse: run a button's click
// action, report the latches of Play, Setup and Record, paint, move the window and show a
// hint. The main form (or a test) implements it.
#include <string>

namespace skin {

struct SkinLatches {
    bool Playing = false;    // Play
    bool AssignMode = false; // Setup
    bool Exporting = false;  // Record
};

class SkinHost {
public:
    virtual ~SkinHost() = default;
    virtual void ButtonClick(int entry) = 0;
    virtual SkinLatches Latches() const = 0;
    // FormPaint at once (the paint request is synchronous).
    virtual void PaintForm() = 0;
    virtual void MoveWindowBy(int dx, int dy) = 0;
    virtual void ShowHint(const std::string& hint, bool show) = 0;
};

} // namespace skin
