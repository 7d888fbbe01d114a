#include "KrmMainWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>

#include <player/player_texts.h>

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
    return label;
}
} // namespace

KrmMainWindow::KrmMainWindow(player::TKRMMainForm& form)
    : form_(form),
      speed_(makeCaption(this)),
      date_(makeCaption(this)),
      time_(makeCaption(this)),
      type_(makeCaption(this)),
      progress_(new QProgressBar(this)),
      shape1_(new QFrame(this)) {
    setWindowTitle(QString::fromUtf8(player::texts::kFormCaption));
    // FormCanResize: never below 640 x 480.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kMinimumWidth, kMinimumHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    type_->setCursor(Qt::PointingHandCursor);
    type_->installEventFilter(this);
    progress_->setTextVisible(false);
    shape1_->setStyleSheet(QStringLiteral("background: red"));
    form_.PaintRequested = [this] { repaint(); };
    form_.ControlsChanged = [this] {
        refreshControls();
        update();
    };
    layoutControls();
}

void KrmMainWindow::layoutControls() {
    const int captionHeight = 22;
    const int barHeight = 12;
    const int bottom = height() - 8;
    const int barTop = bottom - barHeight - 4;
    const int captionTop = barTop - captionHeight - 6;
    video_ = QRect(8, 8, width() - 16, captionTop - 14);
    form_.SetImageBoxSize(video_.width(), video_.height());
    const int captionWidth = (width() - 16 - 18) / 4;
    QLabel* captions[] = {speed_, date_, time_, type_};
    for (int i = 0; i < 4; ++i)
        captions[i]->setGeometry(8 + i * (captionWidth + 6), captionTop, captionWidth, captionHeight);
    progress_->setGeometry(8, barTop, width() - 16, barHeight);
    form_.ProgressBarTime.Left = progress_->x();
    form_.ProgressBarTime.Width = progress_->width();
    form_.Shape1.Left = progress_->x();
    refreshControls();
}

void KrmMainWindow::refreshControls() {
    speed_->setText(QString::fromStdString(form_.StaticTextSpeed.Caption));
    date_->setText(QString::fromStdString(form_.StaticTextDate.Caption));
    time_->setText(QString::fromStdString(form_.StaticTextTime.Caption));
    type_->setText(QString::fromStdString(form_.StaticTextType.Caption));
    type_->setFrameShadow(form_.StaticTextType.BevelInner == player::Bevel::Raised ? QFrame::Raised
                                                                                  : QFrame::Sunken);
    progress_->setRange(0, std::max(form_.ProgressBarTime.Max, 1));
    progress_->setValue(std::clamp(form_.ProgressBarTime.Position, 0, progress_->maximum()));
    shape1_->setGeometry(form_.Shape1.Left, progress_->y() + progress_->height() + 1,
                         std::max(form_.Shape1.Width, 0), 3);
}

void KrmMainWindow::paintEvent(QPaintEvent*) {
    form_.FormPaint();
    QPainter painter(this);
    const platform::BgrImage& skin = form_.SkinBackground;
    if (skin.width > 0 && skin.height > 0) {
        const QImage picture(skin.pixels.data(), skin.width, skin.height, int(skin.stride()),
                             QImage::Format_BGR888);
        painter.drawImage(rect(), picture.mirrored());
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
        const QRect box = painter.fontMetrics().boundingRect(text).translated(at).adjusted(0, 0, 2, 2);
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(at, text);
    }
    refreshControls();
}

void KrmMainWindow::resizeEvent(QResizeEvent*) {
    layoutControls();
}

void KrmMainWindow::showEvent(QShowEvent*) {
    if (shown_)
        return;
    shown_ = true;
    form_.FormShow();
    refreshControls();
}

void KrmMainWindow::closeEvent(QCloseEvent* event) {
    form_.FormClose();
    event->accept();
}

void KrmMainWindow::mousePressEvent(QMouseEvent* event) {
    pressInVideo_ = inVideo(event->position().toPoint());
    if (pressInVideo_) {
        const QPoint at = event->position().toPoint() - video_.topLeft();
        form_.PaintBoxImageMouseDown(at.x(), at.y());
    }
}

void KrmMainWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release on the video area.
    if (pressInVideo_ && inVideo(event->position().toPoint())) {
        form_.PaintBoxImageClick();
        update();
    }
    pressInVideo_ = false;
}

void KrmMainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends no new press for the second click of a double click.
    if (!inVideo(event->position().toPoint()))
        return;
    const QPoint at = event->position().toPoint() - video_.topLeft();
    form_.PaintBoxImageMouseDown(at.x(), at.y());
    form_.PaintBoxImageDblClick();
    update();
}

void KrmMainWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!inVideo(point)) {
        setToolTip(QString());
        return;
    }
    const QPoint at = point - video_.topLeft();
    form_.PaintBoxImageMouseMove(at.x(), at.y());
    setToolTip(QString::fromStdString(form_.PaintBoxImage.Hint));
}

void KrmMainWindow::keyPressEvent(QKeyEvent* event) {
    // The transport until the skin's panel exists.
    switch (event->key()) {
    case Qt::Key_Space: form_.PlayClick(); break;
    case Qt::Key_S: form_.StopClick(); break;
    case Qt::Key_B: form_.BackPlayClick(); break;
    case Qt::Key_Home: form_.BackwardEndClick(); break;
    case Qt::Key_End: form_.ForwardEndClick(); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: form_.ForwardClick(); break;
    case Qt::Key_Minus: form_.BackwardClick(); break;
    case Qt::Key_F2: form_.Division4Click(); break;
    case Qt::Key_F3: form_.Division9Click(); break;
    case Qt::Key_F4: form_.Division16Click(); break;
    case Qt::Key_A: form_.SetupClick(); break;
    default:
        if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_9) {
            form_.ChannelClick(event->key() - Qt::Key_1);
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

bool KrmMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == type_ && event->type() == QEvent::MouseButtonDblClick) {
        form_.StaticTextTypeDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
