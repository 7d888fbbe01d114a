#include "VistrelIcon.h"

#include <QPainter>
#include <QPolygonF>

#include <platform/DrawnIcon.h>

namespace {

// A monitor split into four camera pictures, with a play mark.
void drawIcon(QPainter& p) {
    // The monitor and its stand.
    p.setPen(QPen(QColor(30, 30, 30), 1.0));
    p.setBrush(QColor(70, 80, 95));
    p.drawRoundedRect(QRectF(1.5, 3.5, 29, 21), 2.5, 2.5);
    p.drawRect(QRectF(12, 24.5, 8, 3));
    p.drawRoundedRect(QRectF(8, 27.5, 16, 2.5), 1, 1);
    // Four camera pictures.
    const QColor cells[] = {QColor(120, 170, 210), QColor(110, 185, 120), QColor(215, 180, 95),
                            QColor(150, 135, 200)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(cells[i]);
        p.drawRect(QRectF(4 + (i % 2) * 12.25, 6 + (i / 2) * 8.25, 11.75, 7.75));
    }
    // The play mark over the middle.
    p.setPen(QPen(QColor(30, 30, 30), 0.8));
    p.setBrush(QColor(245, 245, 245));
    p.drawPolygon(QPolygonF({QPointF(12.5, 8.5), QPointF(22, 14), QPointF(12.5, 19.5)}));
}

} // namespace

QImage VistrelIconImage(int size) { return platform::drawnIconImage(size, drawIcon); }

QIcon VistrelIcon() { return platform::drawnIcon({16, 32, 48, 128}, drawIcon); }
