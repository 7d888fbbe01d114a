#include "recorder/qt/CChannelWnd.h"

#include "recorder/ChannelWindowLayout.h"
#include "recorder/LiveMessages.h"
#include "recorder/LiveTexts.h"
#include "recorder/qt/CChannelInfoDlg.h"
#include "recorder/qt/ChannelStateIcons.h"
#include "platform/DrawPicture.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace recorder::qt {
namespace {

QRect toQRect(const ChannelRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

constexpr int kInset = ChannelWindowLayout::kInset;
const QRect kNameRect = toQRect(ChannelWindowLayout::kNameRect);
const QRect kTimeRect = toQRect(ChannelWindowLayout::kTimeRect);
const QPoint kRecordIconAt(286, 2);
const QPoint kConnectedIconAt(318, 2);
// The columns of its 32 that each state image draws: the diskette 8 to 23, the connectors
// 2 to 30.
constexpr int kRecordDrawnLeft = 8, kRecordDrawnRight = 24;
constexpr int kConnectedDrawnLeft = 2, kConnectedDrawnRight = 31;
// In the narrow form: the drawn parts of the icons 2 pixels apart and 2 from the border, the
// time 4 pixels before them and the name 4 before the time.
constexpr int kIconGap = 2;
constexpr int kTextGap = 4;

// "relocating" sits on a backing this much wider than its text on every side.
constexpr int kLabelMargin = 3;

// White text on black: the title strip's look, which reads over any picture.
void fillBacking(QPainter& painter, const QRect& area) {
    painter.fillRect(area, Qt::black);
    painter.setPen(Qt::white);
}

ScreenRect toScreenRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

CChannelWnd::CChannelWnd(uint32_t channelIndex, QWidget* parent)
    : QWidget(parent), Model(channelIndex) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The decode thread asks for a repaint by starting this zero-time timer through a call
    // queued by name: Qt alone builds and frees that call, so nothing our code writes on the
    // decode thread is read here behind Qt's queue lock, which ThreadSanitizer cannot see (a
    // queued lambda would be). Requests made while one is pending give one repaint.
    RepaintTimer = new QTimer(this);
    RepaintTimer->setSingleShot(true);
    RepaintTimer->setInterval(0);
    connect(RepaintTimer, &QTimer::timeout, this, [this] { RequestRepaint(); });
    Model.SetRepaintRequest([timer = RepaintTimer] {
        QMetaObject::invokeMethod(timer, "start", Qt::QueuedConnection);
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
    return toQRect(ChannelWindowLayout::forClient(width(), height()).imageArea);
}

// A new picture alone repaints only the picture area; the title strip repaints when it changes.
void CChannelWnd::RequestRepaint() {
    ChannelTitle title = Model.GetTitle();
    if (title == RequestedTitle) {
        update(GetPictureRect());
    } else {
        RequestedTitle = std::move(title);
        update();
    }
    if (InfoPopup) InfoPopup->Refresh();
}

void CChannelWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect pictureRect = GetPictureRect();
    if (pictureRect.isValid()) Model.SetShownSize(pictureRect.width(), pictureRect.height());
}

void CChannelWnd::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect pictureRect = GetPictureRect();
    // A new picture repaints only the picture area: the strip and border lie outside it.
    const bool pictureAreaOnly = pictureRect.isValid() && pictureRect.contains(event->rect());
    if (!pictureAreaOnly) painter.fillRect(rect(), Qt::black);
    if (pictureRect.isValid() && !DrawPicture(painter, pictureRect) && pictureAreaOnly)
        painter.fillRect(pictureRect, Qt::black);
    if ((Model.GetFlags() & CHANNEL_FLAG_RELOCATING) && pictureRect.isValid())
        DrawRelocating(painter, pictureRect);
    if (!pictureAreaOnly) DrawTitleBar(painter, Model.GetTitle());
}

// The decode thread fits each picture to the picture area; one not fitted to this size yet is
// stretched here. False when there is no picture.
bool CChannelWnd::DrawPicture(QPainter& painter, const QRect& pictureRect) {
    bool drawn = false;
    Model.GetPicture().PaintShown([&](const platform::FittedPicture& picture) {
        if (picture.width() != pictureRect.width() || picture.height() != pictureRect.height())
            return;
        platform::drawFittedPicture(painter, pictureRect.topLeft(), picture);
        drawn = true;
    });
    if (drawn) return true;
    return Model.GetPicture().Paint([&](const platform::PictureView& view) {
        platform::drawPicture(painter, pictureRect, view);
    });
}

// In the middle of the picture, on a backing of the title strip's look, so it reads over a
// light picture as over a dark one.
void CChannelWnd::DrawRelocating(QPainter& painter, const QRect& pictureRect) {
    const QString text = QString::fromUtf8(texts::kRelocating);
    QRect label = painter.fontMetrics().boundingRect(text).adjusted(-kLabelMargin, -kLabelMargin,
                                                                    kLabelMargin, kLabelMargin);
    label.moveCenter(pictureRect.center());
    label = label.intersected(pictureRect);
    fillBacking(painter, label);
    painter.drawText(label, Qt::AlignCenter, text);
}

void CChannelWnd::DrawTitleBar(QPainter& painter, const ChannelTitle& title) {
    const ChannelWindowLayout frame = ChannelWindowLayout::forClient(width(), height());
    fillBacking(painter, toQRect(frame.titleBar));
    const QRect client = rect().adjusted(kInset, kInset, -kInset, -kInset);
    const QFontMetrics metrics = painter.fontMetrics();
    const QString time = title.hasStamp
                             ? FitTimeText(QString::fromStdString(title.timeText), metrics, width())
                             : QString();
    const TitleStripLayout at =
        LayoutTitleStrip(width(), time.isEmpty() ? 0 : metrics.horizontalAdvance(time));
    QString name = QString::fromLocal8Bit(title.name.c_str());
    if (!at.partPositions)
        name = metrics.elidedText(name, Qt::ElideRight, std::max(0, at.name.width()));
    painter.drawText(at.name.intersected(client), Qt::AlignLeft | Qt::AlignTop, name);
    if (!time.isEmpty())
        painter.drawText(at.time.intersected(client),
                         (at.partPositions ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop, time);
    if (title.flags & CHANNEL_FLAG_WRITING)
        painter.drawPixmap(at.recordIcon, g_ChannelStateIcons(kStateIconRecording));
    if (title.flags & CHANNEL_FLAG_CONNECTED)
        painter.drawPixmap(at.connectedIcon, g_ChannelStateIcons(kStateIconConnected));
    // Border: 2 pixels along the client edge, red for the current channel.
    QPen pen((title.flags & CHANNEL_FLAG_SELECTED) ? QColor(255, 0, 0) : QColor(0, 0, 0));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const ChannelRect& b = frame.border;
    painter.drawPolygon(QPolygon({QPoint(b.left, b.top), QPoint(b.left, b.bottom),
                                  QPoint(b.right, b.bottom), QPoint(b.right, b.top)}));
}

TitleStripLayout CChannelWnd::LayoutTitleStrip(int width, int timeWidth) {
    TitleStripLayout layout;
    const int right = width - kInset; // the client's right edge (exclusive)
    // The classic time rectangle may run on to the recording icon's image.
    const int partTimeRoom = kRecordIconAt.x() - kTimeRect.left();
    if (kConnectedIconAt.x() + kStateIconWidth <= right && timeWidth <= partTimeRoom) {
        layout.name = kNameRect;
        layout.time = kTimeRect;
        if (timeWidth > kTimeRect.width()) layout.time.setWidth(partTimeRoom);
        layout.recordIcon = kRecordIconAt;
        layout.connectedIcon = kConnectedIconAt;
        return layout;
    }
    layout.partPositions = false;
    const int connectedX = right - kIconGap - kConnectedDrawnRight;
    const int recordX = connectedX + kConnectedDrawnLeft - kIconGap - kRecordDrawnRight;
    const int recordLeft = recordX + kRecordDrawnLeft; // where the icons' drawn parts begin
    layout.connectedIcon = QPoint(connectedX, kTimeRect.top());
    layout.recordIcon = QPoint(recordX, kTimeRect.top());
    const int timeRight = recordLeft - kTextGap;
    const int timeLeft = std::max(kNameRect.left(), timeRight - timeWidth);
    layout.time =
        QRect(QPoint(timeLeft, kTimeRect.top()), QPoint(timeRight - 1, kTimeRect.bottom()));
    const int nameRight = (timeWidth > 0 ? timeLeft : recordLeft) - kTextGap;
    layout.name =
        QRect(QPoint(kNameRect.left(), kNameRect.top()), QPoint(nameRight - 1, kNameRect.bottom()));
    return layout;
}

QString CChannelWnd::FitTimeText(const QString& stamp, const QFontMetrics& metrics, int width) {
    for (const QString& text : {stamp, stamp.section(' ', -1)}) {
        const int textWidth = metrics.horizontalAdvance(text);
        if (LayoutTitleStrip(width, textWidth).time.width() >= textWidth) return text;
    }
    return QString();
}

// The window takes its mouse events: passed on (QWidget's handlers ignore them), Qt would
// deliver them to the dialog behind as events over its background.
void CChannelWnd::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && onClicked) onClicked(Model.GetChannelIndex());
}

void CChannelWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onDoubleClicked)
        onDoubleClicked(Model.GetChannelIndex());
    QWidget::mouseDoubleClickEvent(event); // a press as well, through mousePressEvent
}

// A move over the background posts hover -1, which hides the pop-up this move shows: the move
// must not reach the dialog.
void CChannelWnd::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (onHover) onHover(Model.GetChannelIndex());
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

void CChannelWnd::UpdateShowing() { Model.SetShowing(isVisible() && !window()->isMinimized()); }

void CChannelWnd::CreateInfoPopup(QWidget* owner) {
    if (!InfoPopup) InfoPopup = new CChannelInfoDlg(Model, owner ? owner->window() : nullptr);
}

void CChannelWnd::ShowInfoPopup() {
    if (!InfoPopup) return;
    QScreen* display = screen();
    const QRect desktop = display ? display->geometry() : QRect(0, 0, 1024, 768);
    const QRect windowRect(mapToGlobal(QPoint(0, 0)), size());
    InfoPopup->adjustSize();
    const ScreenRect placed = ChannelWindowModel::PlaceInfoPopup(
        toScreenRect(desktop), toScreenRect(windowRect), toScreenRect(InfoPopup->geometry()));
    InfoPopup->setGeometry(placed.left, placed.top, placed.width(), placed.height());
    InfoPopup->show();
}

CChannelInfoDlg* CChannelWnd::GetInfoPopup() const { return InfoPopup.data(); }

void CChannelWnd::HideInfoPopup() {
    if (InfoPopup) InfoPopup->hide();
}

} // namespace recorder::qt
