/*
 * Draws a small logo once, into a pixmap made in the constructor, and fixes the widget to the
 * pixmap's size. Each paint event then only copies that pixmap.
 */
#include "recorder/qt/CIconStatic.h"

#include <QPainter>

namespace recorder::qt {

CIconStatic::CIconStatic(QWidget* parent) : QWidget(parent), Images(MakeLogo()) {
    setFixedSize(Images.size());
}

QSize CIconStatic::sizeHint() const { return Images.size(); }

QPixmap CIconStatic::MakeLogo() {
    QPixmap logo(90, 30);
    // A new QPixmap holds undefined pixels, so it is cleared before drawing.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // A camera: body, lens and a recording dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 70, 130));
    painter.drawRoundedRect(2, 8, 22, 14, 3, 3);
    painter.drawPolygon(QPolygon({QPoint(24, 12), QPoint(30, 9), QPoint(30, 21), QPoint(24, 18)}));
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QPoint(8, 13), 2, 2);
    painter.setPen(QColor(40, 70, 130));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(15);
    painter.setFont(font);
    // The text starts 3 pixels right of the lens, which ends at x = 30, and may fill the rest: 33
    // + 57 = 90.
    painter.drawText(QRect(33, 0, 57, 30), Qt::AlignVCenter | Qt::AlignLeft, "Pellum");
    return logo;
}

void CIconStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, Images);
}

} // namespace recorder::qt
