#pragma once
// Fenwit's pictures, drawn by the program: the toolbar buttons (16 x 15), the two State images
// (16 x 16; 0 is empty, 1 a red mark) and the program icon.
#include <QIcon>

namespace installer {

// A null icon for commands without a toolbar button.
QIcon ToolbarIcon(int commandId);
QIcon StateIcon(int image);
QIcon AppIcon();

} // namespace installer
