#pragma once
// Program icons drawn by code on a 32-unit grid, so one drawing serves every size.
#include <QIcon>
#include <QImage>

#include <functional>
#include <initializer_list>

class QPainter;

namespace platform {

// A transparent square of `size` pixels that `draw` paints, antialiased, on the 32-unit grid.
QImage drawnIconImage(int size, const std::function<void(QPainter&)>& draw);
// An icon holding that picture at each of `sizes`.
QIcon drawnIcon(std::initializer_list<int> sizes, const std::function<void(QPainter&)>& draw);

// The whole of a build-time tool that writes a program's icon for installation,
// "`tool` <file.png> <size>": 0 when written, 1 when the file could not be, 2 on bad arguments.
int writeIconFile(int argc, char** argv, const char* tool, const std::function<QImage(int)>& image);

} // namespace platform
