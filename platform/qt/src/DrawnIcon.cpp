/*
 * Renders icons from a drawing function, either as a QIcon with one pixmap per size or as a PNG
 * written by a small command-line tool.
 */
#include "platform/DrawnIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace platform {

QImage drawnIconImage(int size, const std::function<void(QPainter&)>& draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The drawing function works on a 32 x 32 grid at any size; for 64 pixels the factor is 2.
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    return image;
}

QIcon drawnIcon(std::initializer_list<int> sizes, const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const int size : sizes) icon.addPixmap(QPixmap::fromImage(drawnIconImage(size, draw)));
    return icon;
}

int writeIconFile(int argc, char** argv, const char* tool,
                  const std::function<QImage(int)>& image) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <file.png> <size>\n", tool);
        return 2;
    }
    QGuiApplication application(argc, argv);
    // Text that is no number gives 0 and is refused by the range check. Exit codes: 2 for bad
    // arguments, 1 for a failed save, 0 for success.
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 512) return 2;
    return image(size).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}

} // namespace platform
