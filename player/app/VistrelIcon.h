#pragma once
// Vistrel's program icon, drawn by code: a monitor split into four camera pictures with a
// play mark. The build writes it as PNG files for the desktop entry (vistrel_icon); the window
// shows it too.
#include <QIcon>
#include <QImage>

QImage VistrelIconImage(int size);
QIcon VistrelIcon();
