#pragma once
// Pellum's pictures, drawn by the program: the program icon (resource 128) and the pager
// arrows of the P (145, left) and N (144, right) buttons. The logo and the channel state icons
// belong to the live view's widgets.
#include <QIcon>
#include <QImage>

namespace recorder::app {

QIcon AppIcon();
// The icon at one size, for the installed icon file.
QImage AppIconImage(int size);
QIcon ArrowIcon(bool right);

} // namespace recorder::app
