#include "recorder/qt/CSortArrowHeader.h"

#include <QPainter>

namespace recorder::qt {

CSortArrowHeader::CSortArrowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CSortArrowHeader::SetSortImage(int column, bool ascending) {
    SortColumn = column;
    Ascending = ascending;
    viewport()->update();
}

void CSortArrowHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != SortColumn) return;
    // o is a quarter of the height; R and B are the item's right and bottom edges.
    const int o = rect.height() / 4;
    const int r = rect.right() + 1;
    const int b = rect.bottom() + 1;
    const int top = rect.top();
    const QPen light(palette().color(QPalette::Light), 1);
    const QPen shadow(palette().color(QPalette::Dark), 1);
    painter->save();
    painter->setClipRect(rect);
    if (Ascending) {
        painter->setPen(light);
        painter->drawPolyline(QPolygon({QPoint(r - 2 * o, top + o), QPoint(r - o, b - o - 1), QPoint(r - 3 * o - 2, b - o - 1)}));
        painter->setPen(shadow);
        painter->drawLine(QPoint(r - 3 * o - 1, b - o - 1), QPoint(r - 2 * o, top + o - 1));
    } else {
        painter->setPen(light);
        painter->drawLine(QPoint(r - o - 1, top + o), QPoint(r - 2 * o - 1, b - o));
        painter->setPen(shadow);
        painter->drawPolyline(QPolygon({QPoint(r - 2 * o - 2, b - o), QPoint(r - 3 * o - 1, top + o), QPoint(r - o - 1, top + o)}));
    }
    painter->restore();
}

} // namespace recorder::qt
