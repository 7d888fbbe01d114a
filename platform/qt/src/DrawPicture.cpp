/*
 * Draws pictures from caller-owned memory, which must stay alive during the call. The stretching
 * path checks the view, lets planPictureDraw settle both rectangles and then draws mirrored; the
 * fitted path draws its pixels one to one.
 */
#include "platform/DrawPicture.h"

#include <QImage>
#include <QPainter>

namespace platform {

bool drawPicture(QPainter& painter, const QRect& destination, const PictureView& picture,
                 PixelRect source) {
    if (!picture.isValid()) return false;
    const auto plan = planPictureDraw(
        picture.width, picture.height, source,
        {destination.x(), destination.y(), destination.width(), destination.height()});
    if (!plan) return false;
    // The rows lie bottom-up: wrap them as they are (no copy) and mirror the drawing.
    const QImage rows(picture.bits, picture.width, picture.height, picture.stride,
                      QImage::Format_BGR888);
    // The plan counts rows from the top, memory from the bottom: in a picture 2 high, top row 0
    // becomes 2 - 0 - 1 = 1.
    const QRect fromRows(plan->source.x, picture.height - plan->source.y - plan->source.height,
                         plan->source.width, plan->source.height);
    const QRect to(plan->destination.x, plan->destination.y, plan->destination.width,
                   plan->destination.height);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Mirrors about the middle of the target, which therefore stays in place: with y 1 and height
    // 4, y becomes 6 - y, so 1 and 5 change places.
    painter.translate(0, 2 * to.y() + to.height());
    painter.scale(1, -1);
    painter.drawImage(to, rows, fromRows);
    painter.restore();
    return true;
}

bool drawPicture(QPainter& painter, const QRect& destination, const PictureView& picture) {
    return drawPicture(painter, destination, picture, {0, 0, picture.width, picture.height});
}

void drawFittedPicture(QPainter& painter, const QPoint& at, const FittedPicture& picture) {
    if (picture.empty()) return;
    // Wrapped without a copy; the screen's own format needs no conversion.
    const QImage image(reinterpret_cast<const uchar*>(picture.bits()), picture.width(),
                       picture.height(), picture.width() * 4, QImage::Format_RGB32);
    painter.drawImage(at, image);
}

} // namespace platform
