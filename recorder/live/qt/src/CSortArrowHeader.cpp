#include "recorder/qt/CSortArrowHeader.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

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

void CSortArrowHeader::SetSecondRowSection(int logicalIndex) {
    SecondRow = logicalIndex;
    updateGeometry();
    viewport()->update();
}

int CSortArrowHeader::RowHeight() const { return QHeaderView::sizeHint().height(); }

QSize CSortArrowHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (SecondRow >= 0) size.setHeight(2 * size.height());
    return size;
}

QRect CSortArrowHeader::GetSecondRowRect() const {
    if (SecondRow < 0) return {};
    const int top = RowHeight();
    return QRect(0, top, viewport()->width(), std::max(0, viewport()->height() - top));
}

// The arrow takes three quarters of the height and two pixels at the right of the heading.
int CSortArrowHeader::HeadingWidth(int logicalIndex) const {
    const int arrow = logicalIndex == SortColumn ? 3 * (RowHeight() / 4) + 2 : 0;
    return sectionSizeHint(logicalIndex) + arrow;
}

void CSortArrowHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (SecondRow < 0) return;
    QPainter painter(viewport());
    const QRect row = GetSecondRowRect();
    QHeaderView::paintSection(&painter, row, SecondRow);
    if (SecondRow == SortColumn) PaintArrow(&painter, row);
}

void CSortArrowHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // With a second row the sections of the first keep to its height.
    QRect section = rect;
    if (SecondRow >= 0) section.setHeight(std::min(rect.height(), RowHeight()));
    painter->save();
    QHeaderView::paintSection(painter, section, logicalIndex);
    painter->restore();
    if (logicalIndex == SortColumn) PaintArrow(painter, section);
}

void CSortArrowHeader::PaintArrow(QPainter* painter, const QRect& rect) const {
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
        painter->drawPolyline(QPolygon({QPoint(r - 2 * o, top + o), QPoint(r - o, b - o - 1),
                                        QPoint(r - 3 * o - 2, b - o - 1)}));
        painter->setPen(shadow);
        painter->drawLine(QPoint(r - 3 * o - 1, b - o - 1), QPoint(r - 2 * o, top + o - 1));
    } else {
        painter->setPen(light);
        painter->drawLine(QPoint(r - o - 1, top + o), QPoint(r - 2 * o - 1, b - o));
        painter->setPen(shadow);
        painter->drawPolyline(
            QPolygon({QPoint(r - 2 * o - 2, b - o), QPoint(r - 3 * o - 1, top + o),
                      QPoint(r - o - 1, top + o)}));
    }
    painter->restore();
}

// A press and release in the second row click its section; the first row is QHeaderView's.
void CSortArrowHeader::mousePressEvent(QMouseEvent* event) {
    PressedSecondRow = SecondRow >= 0 && GetSecondRowRect().contains(event->position().toPoint());
    if (PressedSecondRow) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void CSortArrowHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (PressedSecondRow) {
        PressedSecondRow = false;
        event->accept();
        if (event->button() == Qt::LeftButton &&
            GetSecondRowRect().contains(event->position().toPoint()))
            emit sectionClicked(SecondRow);
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

// A quick second click on a heading is a second click: it flips the order again.
void CSortArrowHeader::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CSortArrowHeader::mouseMoveEvent(QMouseEvent* event) {
    if (PressedSecondRow) {
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

} // namespace recorder::qt
