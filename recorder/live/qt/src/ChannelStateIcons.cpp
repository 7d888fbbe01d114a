#include "recorder/qt/ChannelStateIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace recorder::qt {
namespace {

// A diskette: body, shutter and label, inside 16 x 14 pixels centred in the 32-pixel image.
void drawDiskette(QPainter& painter, const QColor& body, const QColor& detail) {
    painter.translate(8, 1);
    QPainterPath outline;
    outline.moveTo(0, 0);
    outline.lineTo(13, 0);
    outline.lineTo(15, 2);
    outline.lineTo(15, 14);
    outline.lineTo(0, 14);
    outline.closeSubpath();
    // The outline keeps the plain form visible on the light pop-up as on the black strip.
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(body);
    painter.drawPath(outline);
    painter.setPen(Qt::NoPen);
    painter.setBrush(detail);
    painter.drawRect(3, 0, 8, 5);  // shutter
    painter.drawRect(2, 8, 11, 6); // label
    painter.setBrush(body);
    painter.drawRect(8, 1, 2, 3); // shutter window
}

// Two connectors meeting: a plug from the left, a socket from the right.
void drawConnectors(QPainter& painter, const QColor& left, const QColor& right) {
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(left);
    painter.drawRect(2, 6, 8, 4);   // cable
    painter.drawRect(10, 3, 6, 10); // plug body
    painter.drawRect(16, 5, 3, 2);  // pins
    painter.drawRect(16, 9, 3, 2);
    painter.setBrush(right);
    painter.drawRect(19, 3, 6, 10); // socket body
    painter.drawRect(25, 6, 5, 4);  // cable
}

QPixmap makeIcon(int image) {
    QPixmap pixmap(kStateIconWidth, kStateIconHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const bool coloured = image >= 2;
    if (image % 2 == kStateIconRecording)
        drawDiskette(painter, coloured ? QColor(200, 30, 30) : QColor(210, 210, 210),
                     coloured ? QColor(250, 250, 250) : QColor(90, 90, 90));
    else
        drawConnectors(painter, coloured ? QColor(40, 190, 60) : QColor(210, 210, 210),
                       coloured ? QColor(240, 200, 40) : QColor(150, 150, 150));
    return pixmap;
}

} // namespace

const QPixmap& g_ChannelStateIcons(int image) {
    static const std::array<QPixmap, 4> icons = {makeIcon(0), makeIcon(1), makeIcon(2),
                                                 makeIcon(3)};
    return icons.at(size_t(image));
}

} // namespace recorder::qt
