#pragma once
// Fenwit's pictures, drawn by the program: the toolbar buttons (16 x 15), the two State images
// (16 x 16; 0 is empty, 1 a red mark) and the program icon.
#include <QIcon>
#include <QImage>

namespace installer {

// A null icon for commands without a toolbar button.
QIcon ToolbarIcon(int commandId);
QIcon StateIcon(int image);
QIcon AppIcon();
// The program icon at size x size pixels (the PNG files of the desktop entry).
QImage AppIconImage(int size);

} // namespace installer
