#include "KrmMainWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

#include <player/SkinButton.h>
#include <player/player_texts.h>

#include <utility>

namespace {
constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 480;

QLabel* makeCaption(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont font(QStringLiteral("Courier New"));
    font.setBold(true);
    label->setFont(font);
    // Light text on the dark wells of the skin.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(10, 12, 15));
    palette.setColor(QPalette::WindowText, QColor(214, 226, 238));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}
} // namespace

KrmMainWindow::KrmMainWindow(player::TKRMMainForm& form)
    : form_(form), speed_(makeCaption(this)), date_(makeCaption(this)), time_(makeCaption(this)),
      type_(makeCaption(this)), progress_(new QProgressBar(this)), shape1_(new QFrame(this)),
      memoInfo_(new QPlainTextEdit(this)) {
    setWindowTitle(QString::fromUtf8(player::texts::kFormCaption));
    // FormCanResize: never below 640 x 480.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    const skin::ClientSize size = form_.SkinClientSize.value_or(skin::ClientSize{633, 425});
    resize(std::max(size.Width, kMinimumWidth), std::max(size.Height, kMinimumHeight));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    type_->setCursor(Qt::PointingHandCursor);
    // Entering a placed control leaves PaintBoxMain (the memo keeps the moves it gets).
    for (QWidget* control : std::initializer_list<QWidget*>{speed_, date_, time_, type_, progress_,
                                                            shape1_, memoInfo_})
        control->installEventFilter(this);
    progress_->setTextVisible(false);
    // Smooth, in clMoneyGreen, on the skin's dark well.
    progress_->setStyleSheet(
        QStringLiteral("QProgressBar { background: #0b0d10; border: 1px solid #323844; }"
                       "QProgressBar::chunk { background: #c0dcc0; }"));
    shape1_->setStyleSheet(QStringLiteral("background: red"));
    // MemoInfo: read-only, in colour 4964996 (B, G, R).
    memoInfo_->setReadOnly(true);
    memoInfo_->setFocusPolicy(Qt::NoFocus);
    memoInfo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoInfo_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: rgb(132, 194, 75); color: black; }"));
    form_.PaintRequested = [this] { repaint(); };
    form_.ControlsChanged = [this] {
        refreshControls();
        update();
    };
    form_.CloseRequested = [this] { close(); };
    form_.MoveRequested = [this](int dx, int dy) { move(pos() + QPoint(dx, dy)); };
    layoutControls();
}

void KrmMainWindow::layoutControls() {
    form_.FormResize(width(), height());
    const skin::ControlLayout& layout = form_.ControlsLayout;
    auto place = [](QWidget* widget, const skin::ControlRect& r, int fontSize) {
        widget->setGeometry(r.Left, r.Top, r.Width, r.Height);
        widget->setVisible(r.Width > 0 && r.Height > 0);
        QFont font = widget->font();
        font.setPointSize(fontSize);
        widget->setFont(font);
    };
    const skin::ControlRect& panel = layout.PanelImageBox;
    video_ = QRect(panel.Left, panel.Top, panel.Width, panel.Height);
    place(speed_, layout.StaticTextSpeed, layout.FontSize);
    place(date_, layout.StaticTextDate, layout.FontSize);
    place(time_, layout.StaticTextTime, layout.FontSize);
    place(type_, layout.StaticTextType, layout.FontSize);
    place(memoInfo_, layout.MemoInfo, layout.FontSize);
    const skin::ControlRect& bar = layout.ProgressBarTime;
    progress_->setGeometry(bar.Left, bar.Top, bar.Width, bar.Height);
    progress_->setVisible(bar.Width > 0 && bar.Height > 0);
    if (form_.Skin.FullScreenOn) {
        // The video covers the screen.
        video_ = QRect(0, 0, width(), height());
        for (QWidget* control :
             std::initializer_list<QWidget*>{speed_, date_, time_, type_, progress_, memoInfo_})
            control->hide();
    }
    refreshControls();
}

void KrmMainWindow::refreshControls() {
    speed_->setText(QString::fromStdString(form_.StaticTextSpeed.Caption));
    date_->setText(QString::fromStdString(form_.StaticTextDate.Caption));
    time_->setText(QString::fromStdString(form_.StaticTextTime.Caption));
    type_->setText(QString::fromStdString(form_.StaticTextType.Caption));
    type_->setFrameShadow(
        form_.StaticTextType.BevelInner == player::Bevel::Raised ? QFrame::Raised : QFrame::Sunken);
    progress_->setRange(0, std::max(form_.ProgressBarTime.Max, 1));
    progress_->setValue(std::clamp(form_.ProgressBarTime.Position, 0, progress_->maximum()));
    const skin::ControlLayout& layout = form_.ControlsLayout;
    QStringList memoLines;
    for (const std::string& line : form_.MemoInfo.Lines) memoLines << QString::fromStdString(line);
    const QString memoText = memoLines.join(QLatin1Char('\n'));
    if (memoInfo_->toPlainText() != memoText) memoInfo_->setPlainText(memoText);
    memoInfo_->setVisible(form_.MemoInfo.Visible && layout.MemoInfo.Width > 0 &&
                          layout.MemoInfo.Height > 0);
    shape1_->setGeometry(form_.Shape1.Left, layout.Shape1Top, std::max(form_.Shape1.Width, 0),
                         layout.Shape1Height);
}

void KrmMainWindow::paintEvent(QPaintEvent*) {
    form_.FormPaint();
    QPainter painter(this);
    const platform::BgrImage& skin = form_.Skin.SkinBackground;
    if (skin.width > 0 && skin.height > 0) {
        const QImage picture(skin.pixels.data(), skin.width, skin.height, int(skin.stride()),
                             QImage::Format_BGR888);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, form_.Skin.PaintBoxMainWidth, form_.Skin.PaintBoxMainHeight),
                          picture);
    } else {
        painter.fillRect(rect(), QColor(64, 64, 64));
    }
    const platform::BgrImage& video = form_.ImageCanvas.Image();
    if (video.width > 0 && video.height > 0) {
        const QImage picture(video.pixels.data(), video.width, video.height, int(video.stride()),
                             QImage::Format_BGR888);
        painter.drawImage(video_.topLeft(), picture);
    }
    if (form_.ImageCaption.Shown) {
        const QPoint at = video_.topLeft() + QPoint(form_.ImageCaption.X, form_.ImageCaption.Y);
        const QString text = QString::fromStdString(form_.ImageCaption.Text);
        const QRect box =
            painter.fontMetrics().boundingRect(text).translated(at).adjusted(0, 0, 2, 2);
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(at, text);
    }
    // FormPaint moved the captions and the bar; a progress bar repaints itself at once when
    // its value changes, which must not happen inside this paint.
    QMetaObject::invokeMethod(
        this, [this] { refreshControls(); }, Qt::QueuedConnection);
    if (shown_ && !startupOpened_)
        QMetaObject::invokeMethod(
            this, [this] { openStartupRecording(); }, Qt::QueuedConnection);
}

void KrmMainWindow::resizeEvent(QResizeEvent*) { layoutControls(); }

void KrmMainWindow::showEvent(QShowEvent*) {
    if (shown_) return;
    shown_ = true;
    // The recording on the command line opens once the window is drawn (after its first
    // paint), so a long open leaves a window on screen and runs from the main loop. A window
    // that gets no paint (not exposed) opens it a little later all the same.
    QTimer::singleShot(kStartupOpenAtLatestMs, this, [this] { openStartupRecording(); });
}

void KrmMainWindow::openStartupRecording() {
    if (startupOpened_) return;
    startupOpened_ = true;
    form_.FormShow();
    refreshControls();
}

void KrmMainWindow::closeEvent(QCloseEvent* event) {
    // A start-up open still to come would run in FormClose's wait and start playing again.
    startupOpened_ = true;
    form_.FormClose();
    event->accept();
}

void KrmMainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    pressInVideo_ = inVideo(point);
    pressOnSkin_ = !pressInVideo_;
    if (pressInVideo_) {
        const QPoint at = point - video_.topLeft();
        form_.PaintBoxImageMouseDown(at.x(), at.y());
    } else {
        form_.ImagePowerDownMouseDown(point.x(), point.y());
    }
}

void KrmMainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    // A click is a press and a release on the video area.
    if (pressInVideo_ && inVideo(point)) {
        form_.PaintBoxImageClick();
        update();
    } else if (pressOnSkin_) {
        leftDuringClick_ = false;
        form_.ImagePowerDownMouseUp(point.x(), point.y());
        // The skin's double-click command comes after the button has seen both clicks.
        if (std::exchange(doubleClickOnSkin_, false)) form_.PaintBoxMainDblClick();
        // The release ends the skin's hold on the mouse: the button it left lit looks as the
        // pointer now finds it. A dialog the click ran took the pointer away: it lights
        // nothing until it moves over the skin again.
        if (leftDuringClick_)
            form_.PaintBoxMainMouseLeave();
        else if (isVisible())
            pointerAt(point);
        update();
    }
    pressInVideo_ = false;
    pressOnSkin_ = false;
}

void KrmMainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt folds the second press of a quick pair into this event: on the skin it is a press
    // (so a button sees two clicks); on the video it keeps its own meaning.
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (!inVideo(point)) {
        mousePressEvent(event);
        doubleClickOnSkin_ = pressOnSkin_;
        return;
    }
    const QPoint at = point - video_.topLeft();
    form_.PaintBoxImageMouseDown(at.x(), at.y());
    form_.PaintBoxImageDblClick();
    update();
}

void KrmMainWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!inVideo(point) || form_.Skin.WindowDrag) {
        pointerAt(point);
        return;
    }
    // The video panel lies over PaintBoxMain, which sees no move there.
    form_.PaintBoxMainMouseLeave();
    const QPoint at = point - video_.topLeft();
    form_.PaintBoxImageMouseMove(at.x(), at.y());
    setToolTip(QString::fromStdString(form_.PaintBoxImage.Hint));
}

void KrmMainWindow::pointerAt(const QPoint& point) {
    // A drag follows the mouse wherever it goes.
    const bool onSkin = form_.Skin.WindowDrag || (rect().contains(point) && !inVideo(point));
    if (!onSkin) {
        form_.PaintBoxMainMouseLeave();
        return;
    }
    form_.PaintBoxMainMouseMove(point.x(), point.y());
    setToolTip(form_.PaintBoxMain.ShowHint ? QString::fromStdString(form_.PaintBoxMain.Hint)
                                           : QString());
}

void KrmMainWindow::leaveEvent(QEvent*) {
    leftDuringClick_ = true;
    form_.PaintBoxMainMouseLeave();
}

void KrmMainWindow::contextMenuEvent(QContextMenuEvent* event) {
    // PopupMenuPanitBox of PaintBoxImage.
    if (!inVideo(event->pos())) return;
    QMenu menu(this);
    QAction* full = menu.addAction(QString::fromUtf8(player::texts::kSwitchToFullscreen));
    QAction* back = menu.addAction(QString::fromUtf8(player::texts::kSwitchToMenu));
    full->setEnabled(!form_.Skin.FullScreenOn);
    back->setEnabled(form_.Skin.FullScreenOn);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == full)
        fullScreen();
    else if (chosen == back)
        leaveFullScreen();
}

void KrmMainWindow::fullScreen() {
    beforeFullScreen_ = geometry();
    const QRect screen = this->screen()->geometry();
    form_.FullScreen1Click(screen.width(), screen.height());
    setWindowFlag(Qt::FramelessWindowHint, true);
    setGeometry(screen);
    show();
    layoutControls();
    update();
}

void KrmMainWindow::leaveFullScreen() {
    const auto restore = form_.N111Click();
    if (!restore) return;
    setWindowFlag(Qt::FramelessWindowHint, false);
    // Back where the user had the window, at its size then.
    if (beforeFullScreen_.isValid())
        setGeometry(beforeFullScreen_);
    else
        setGeometry(restore->Form.Left, restore->Form.Top, restore->Form.Width,
                    restore->Form.Height);
    show();
    layoutControls();
    update();
}

namespace {
platform::BgrImage bgrImageOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
    platform::BgrImage picture{rgb.width(), rgb.height(), {}};
    picture.pixels.resize(picture.stride() * size_t(picture.height));
    for (int row = 0; row < rgb.height(); ++row)
        std::copy_n(rgb.constScanLine(row), picture.stride(),
                    picture.pixels.begin() + std::ptrdiff_t(picture.stride() * size_t(row)));
    return picture;
}
} // namespace

platform::BgrImage KrmMainWindow::GrabVideoPanel(int width, int height) {
    // A window DC copy: what lies outside the window comes out black.
    QImage panel(std::max(width, 0), std::max(height, 0), QImage::Format_RGB888);
    panel.fill(Qt::black);
    const QRect wanted(video_.topLeft(), QSize(width, height));
    const QRect inside = wanted & rect();
    if (!inside.isEmpty()) {
        QPainter painter(&panel);
        painter.drawPixmap(inside.topLeft() - wanted.topLeft(), grab(inside));
    }
    return bgrImageOf(panel);
}

platform::BgrImage KrmMainWindow::GrabWindow() { return bgrImageOf(grab().toImage()); }

void KrmMainWindow::keyPressEvent(QKeyEvent* event) {
    // The transport on the keyboard too: each key clicks its skin button.
    static const std::pair<int, int> keys[] = {
        {Qt::Key_Space, skin::kEntryPlay},     {Qt::Key_S, skin::kEntryStop},
        {Qt::Key_B, skin::kEntryBackPlay},     {Qt::Key_Home, skin::kEntryBackwardEnd},
        {Qt::Key_End, skin::kEntryForwardEnd}, {Qt::Key_Plus, skin::kEntryForward},
        {Qt::Key_Equal, skin::kEntryForward},  {Qt::Key_Minus, skin::kEntryBackward},
        {Qt::Key_F2, skin::kEntry4Division},   {Qt::Key_F3, skin::kEntry9Division},
        {Qt::Key_F4, skin::kEntry16Division},  {Qt::Key_A, skin::kEntrySetup},
    };
    int button = -1;
    for (const auto& [key, entry] : keys)
        if (event->key() == key) button = entry;
    if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_9)
        button = skin::kEntryCh1 + (event->key() - Qt::Key_1);
    if (button < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    form_.KeyButtonClick(button);
    update();
}

bool KrmMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this && event->type() == QEvent::Enter) form_.PaintBoxMainMouseLeave();
    if (watched == type_ && event->type() == QEvent::MouseButtonDblClick) {
        form_.StaticTextTypeDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
