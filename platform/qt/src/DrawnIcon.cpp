#include "platform/DrawnIcon.h"

#include <QPainter>
#include <QPixmap>

namespace platform {

QImage drawnIconImage(int size, const std::function<void(QPainter&)>& draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    return image;
}

QIcon drawnIcon(std::initializer_list<int> sizes, const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (const int size : sizes) icon.addPixmap(QPixmap::fromImage(drawnIconImage(size, draw)));
    return icon;
}

} // namespace platform
