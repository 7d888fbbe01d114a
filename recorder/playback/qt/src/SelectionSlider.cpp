/*
 * Draws a horizontal slider with a marked range over the stock painting: a dark blue bar along the
 * groove and a short black tick above it at each end. SetSelection stores the range and requests a
 * repaint; paintEvent turns it into pixels.
 */
#include "recorder/playback/SelectionSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace recorder {

SelectionSlider::SelectionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
}

void SelectionSlider::SetSelection(int start, int end) {
    if (start == SelStart && end == SelEnd) return;
    SelStart = start;
    SelEnd = end;
    update();
}

void SelectionSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    // A selection whose start lies after its end selects nothing and is not drawn.
    if (SelStart > SelEnd || maximum() <= minimum()) return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels the groove's width less one handle, and the marks must follow
    // it: groove 200 and handle 10 give span 190, so value 2 of 0..5 lands 5 + 76 = 81 pixels from
    // the groove's left.
    const int span = groove.width() - handle.width();
    const int offset = groove.left() + handle.width() / 2;
    const int left = offset + QStyle::sliderPositionFromValue(minimum(), maximum(), SelStart, span);
    const int right = offset + QStyle::sliderPositionFromValue(minimum(), maximum(), SelEnd, span);
    QPainter painter(this);
    painter.setClipRegion(QRegion(rect()).subtracted(handle)); // the thumb stays on top
    const int middle = groove.center().y();
    // At least one pixel wide, so a selection with equal ends still shows.
    painter.fillRect(QRect(left, middle - 2, std::max(1, right - left), 4), QColor(0, 0, 128));
    painter.setPen(QColor(0, 0, 0));
    painter.drawLine(left, groove.top() - 3, left, groove.top() - 1);
    painter.drawLine(right, groove.top() - 3, right, groove.top() - 1);
}

} // namespace recorder
