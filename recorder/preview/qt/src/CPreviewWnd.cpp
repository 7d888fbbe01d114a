/*
 * Puts the preview stage on the screen as a Qt widget. A frame pushed into the stage is decoded
 * there, and the stage calls DrawNow, which paints at once; paintEvent takes all it draws from the
 * stage's current state. Focus events go the other way, into the stage, which redraws through the
 * same hook.
 */
#include "recorder/preview/CPreviewWnd.h"

#include "platform/DrawPicture.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace recorder {
namespace {

const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

QRect toQRect(const ChannelRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

void drawTexts(QPainter& painter, const PreviewStage& stage, const ChannelWindowLayout& layout) {
    painter.setPen(QColor(255, 255, 255));
    painter.setBackground(QColor(0, 0, 0));
    painter.setBackgroundMode(Qt::OpaqueMode);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    if (!layout.nameText.isEmpty())
        painter.drawText(toQRect(layout.nameText), flags, QString::fromStdString(stage.GetName()));
    if (stage.IsStampShown() && !layout.timeText.isEmpty())
        painter.drawText(toQRect(layout.timeText), flags,
                         QString::fromStdString(stage.GetTimeText()));
}

void drawBorder(QPainter& painter, const ChannelRect& corners, bool focused) {
    QPen pen(focused ? QColor(255, 0, 0) : QColor(0, 0, 0));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(corners.left, corners.top, corners.width(), corners.height()));
}

} // namespace

CPreviewWnd::CPreviewWnd(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent has to cover the whole client area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPreviewWnd::~CPreviewWnd() = default;

// Asking has a side effect: the call that answers false posts the probe, and further calls answer
// true until customEvent receives it. The low priority puts the probe behind normal events already
// waiting. The event queue owns the posted event.
bool CPreviewWnd::IsBusy() {
    if (ProbePending) return true;
    ProbePending = true;
    QCoreApplication::postEvent(this, new QEvent(kProbeEvent), Qt::LowEventPriority);
    return false;
}

void CPreviewWnd::customEvent(QEvent* event) {
    if (event->type() == kProbeEvent) ProbePending = false;
}

bool CPreviewWnd::IsShowable() {
    const QWidget* parent = parentWidget();
    // A widget in a minimised window still counts as visible in Qt, so the top-level window is
    // asked separately.
    return isVisible() && !(parent && parent->window()->isMinimized());
}

void CPreviewWnd::DrawNow() {
    // repaint paints before it returns, where update would only queue the work.
    if (isVisible()) repaint();
}

void CPreviewWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ChannelWindowLayout layout = ChannelWindowLayout::forClient(width(), height());
    // The height reaches past the bottom edge by the title's height; the painter clips it.
    painter.fillRect(0, ChannelWindowLayout::kTitleHeight, width(), height(), Qt::black);
    painter.fillRect(toQRect(layout.titleBar), Qt::black);
    drawTexts(painter, *this, layout);
    const platform::PictureView picture = GetPicture();
    if (picture.isValid() && !layout.imageArea.isEmpty())
        platform::drawPicture(painter, toQRect(layout.imageArea), picture);
    // Drawn last so that the picture cannot cover it.
    drawBorder(painter, layout.border, HasFocusState());
}

void CPreviewWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void CPreviewWnd::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    SetFocusState(true);
}

void CPreviewWnd::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    SetFocusState(false);
}

} // namespace recorder
