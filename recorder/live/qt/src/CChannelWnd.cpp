#include "recorder/qt/CChannelWnd.h"

#include "recorder/LiveMessages.h"
#include "recorder/LiveTexts.h"
#include "recorder/qt/CChannelInfoDlg.h"
#include "recorder/qt/ChannelStateIcons.h"
#include "platform/DrawPicture.h"

#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace recorder::qt {
namespace {

constexpr int kTitleHeight = 23;
constexpr int kInset = 2;
const QRect kNameRect(QPoint(2, 2), QPoint(101, 17));   // (2, 2)-(102, 18)
const QRect kTimeRect(QPoint(102, 2), QPoint(236, 17)); // (102, 2)-(237, 18)
const QPoint kRecordIconAt(286, 2);
const QPoint kConnectedIconAt(318, 2);

ScreenRect toScreenRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

CChannelWnd::CChannelWnd(uint32_t channelIndex, QWidget* parent) : QWidget(parent), Model(channelIndex) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Called on the decode thread too: the repaint travels to the UI thread as a queued call.
    Model.SetRepaintRequest([this] {
        QMetaObject::invokeMethod(this, [this] {
            update();
            if (InfoPopup) InfoPopup->Refresh();
        }, Qt::QueuedConnection);
    });
    UpdateShowing();
}

CChannelWnd::~CChannelWnd() {
    // The decode thread ends before anything it may reach goes.
    Model.SetRepaintRequest(nullptr);
    Model.EndDecodeThread();
    if (WatchedTopLevel) WatchedTopLevel->removeEventFilter(this);
    delete InfoPopup.data();
}

QRect CChannelWnd::GetPictureRect() const {
    return QRect(QPoint(kInset, kTitleHeight), QPoint(width() - kInset - 1, height() - kInset - 1));
}

void CChannelWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect pictureRect = GetPictureRect();
    if (pictureRect.isValid())
        Model.GetPicture().Paint([&](const platform::PictureView& view) {
            platform::drawPicture(painter, pictureRect, view);
        });
    if ((Model.GetTitle().flags & CHANNEL_FLAG_RELOCATING) && pictureRect.isValid()) {
        painter.setPen(Qt::white);
        painter.drawText(pictureRect, Qt::AlignCenter, texts::kRelocating);
    }
    DrawTitleBar(painter, Model.GetTitle());
}

void CChannelWnd::DrawTitleBar(QPainter& painter, const ChannelTitle& title) {
    painter.fillRect(QRect(0, 0, width(), kTitleHeight), Qt::black);
    const QRect client = rect().adjusted(kInset, kInset, -kInset, -kInset);
    painter.setPen(Qt::white);
    painter.drawText(kNameRect.intersected(client), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromLocal8Bit(title.name.c_str()));
    if (title.hasStamp)
        painter.drawText(kTimeRect.intersected(client), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(title.timeText));
    if (title.flags & CHANNEL_FLAG_RECORDING) painter.drawPixmap(kRecordIconAt, g_ChannelStateIcons(kStateIconRecording));
    if (title.flags & CHANNEL_FLAG_CONNECTED)
        painter.drawPixmap(kConnectedIconAt, g_ChannelStateIcons(kStateIconConnected));
    // Border: 2 pixels along the client edge, red for the current channel.
    QPen pen((title.flags & CHANNEL_FLAG_SELECTED) ? QColor(255, 0, 0) : QColor(0, 0, 0));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int right = width(), bottom = height();
    painter.drawPolygon(QPolygon({QPoint(1, 1), QPoint(1, bottom - 1), QPoint(right - 1, bottom - 1), QPoint(right - 1, 1)}));
}

void CChannelWnd::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && onClicked) onClicked(Model.GetChannelIndex());
}

void CChannelWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onDoubleClicked) onDoubleClicked(Model.GetChannelIndex());
    QWidget::mouseDoubleClickEvent(event);
}

void CChannelWnd::mouseMoveEvent(QMouseEvent* event) {
    if (onHover) onHover(Model.GetChannelIndex());
    QWidget::mouseMoveEvent(event);
}

void CChannelWnd::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    Model.SetFlags(CHANNEL_FLAG_SELECTED, 0);
}

void CChannelWnd::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The current channel keeps its red border; the dialog clears it when another is chosen.
    Model.SetFlags(0, 0);
}

void CChannelWnd::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWidget* topLevel = window();
    if (topLevel != this && topLevel != WatchedTopLevel) {
        if (WatchedTopLevel) WatchedTopLevel->removeEventFilter(this);
        WatchedTopLevel = topLevel;
        WatchedTopLevel->installEventFilter(this);
    }
    UpdateShowing();
}

void CChannelWnd::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    UpdateShowing();
}

bool CChannelWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == WatchedTopLevel && event->type() == QEvent::WindowStateChange) UpdateShowing();
    return QWidget::eventFilter(watched, event);
}

void CChannelWnd::UpdateShowing() {
    Model.SetShowing(isVisible() && !window()->isMinimized());
}

void CChannelWnd::CreateInfoPopup(QWidget* owner) {
    if (!InfoPopup) InfoPopup = new CChannelInfoDlg(Model, owner ? owner->window() : nullptr);
}

void CChannelWnd::ShowInfoPopup() {
    if (!InfoPopup) return;
    QScreen* display = screen();
    const QRect desktop = display ? display->geometry() : QRect(0, 0, 1024, 768);
    const QRect windowRect(mapToGlobal(QPoint(0, 0)), size());
    InfoPopup->adjustSize();
    const ScreenRect placed = ChannelWindowModel::PlaceInfoPopup(toScreenRect(desktop), toScreenRect(windowRect),
                                                                 toScreenRect(InfoPopup->geometry()));
    InfoPopup->setGeometry(placed.left, placed.top, placed.width(), placed.height());
    InfoPopup->show();
}

CChannelInfoDlg* CChannelWnd::GetInfoPopup() const { return InfoPopup.data(); }

void CChannelWnd::HideInfoPopup() {
    if (InfoPopup) InfoPopup->hide();
}

} // namespace recorder::qt
