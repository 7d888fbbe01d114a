/*
 * Paints the program's icons with QPainter. One camera drawing serves both the image of a
 * requested size and the icon with its fixed sizes, while the arrows are painted straight into a
 * pixmap.
 */
#include "recorder/app/PellumIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <platform/DrawnIcon.h>

namespace recorder::app {
namespace {

const QColor kInk(30, 30, 30);

// A camera body with its lens and a red recording dot.
void drawAppIcon(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(70, 80, 95));
    p.drawRoundedRect(QRectF(2, 9, 22, 16), 3, 3);
    p.setBrush(QColor(70, 80, 95));
    p.drawPolygon(QPolygonF({QPointF(24, 13), QPointF(30, 10), QPointF(30, 24), QPointF(24, 21)}));
    p.setBrush(QColor(150, 200, 240));
    p.drawEllipse(QPointF(13, 17), 5.5, 5.5);
    p.setBrush(QColor(40, 70, 120));
    p.drawEllipse(QPointF(13, 17), 2.5, 2.5);
    // Without a pen the red dot gets no ink outline, unlike the shapes before it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 30, 30));
    p.drawEllipse(QPointF(6.5, 5.5), 4, 4);
}

} // namespace

QImage AppIconImage(int size) { return platform::drawnIconImage(size, drawAppIcon); }

QIcon AppIcon() { return platform::drawnIcon({16, 32, 48}, drawAppIcon); }

// A filled triangle, 16 x 16, pointing left or right.
QIcon ArrowIcon(bool right) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0, 100, 200));
    const QPolygonF left({QPointF(3, 8), QPointF(12, 2), QPointF(12, 14)});
    // The left arrow mirrored by x -> 16 - x: its tip moves from 3 to 13, its base from 12 to 4.
    const QPolygonF rightward({QPointF(13, 8), QPointF(4, 2), QPointF(4, 14)});
    p.drawPolygon(right ? rightward : left);
    // Painting has to end before the pixmap is handed on to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace recorder::app
