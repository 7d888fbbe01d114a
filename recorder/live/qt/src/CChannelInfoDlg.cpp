/*
 * Builds a small frameless tooltip window that shows a channel's number, name, time and two state
 * icons. The constructor only lays out empty fields; Fill copies the model's current texts and
 * flags into them. That happens on each show event and, through Refresh, on later changes while
 * the window is visible.
 */
#include "recorder/qt/CChannelInfoDlg.h"

#include "recorder/ChannelWindowModel.h"
#include "recorder/LiveTexts.h"
#include "recorder/qt/ChannelStateIcons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace recorder::qt {
namespace {

// A line edit's frame and text margins around its text.
constexpr int kEditTextRoom = 16;

QLineEdit* readOnlyEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    // Keeps clicks and Tab from moving the keyboard focus into a field that only displays text.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// A cleared label still holds its place through the fixed size set in the constructor, so the
// other icon does not move.
void showIcon(QLabel* label, bool on, int image) {
    if (on)
        label->setPixmap(g_ChannelStateIcons(image));
    else
        label->clear();
}

} // namespace

CChannelInfoDlg::CChannelInfoDlg(ChannelWindowModel& owner, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), Owner(owner) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    ChannelEdit = readOnlyEdit(this);
    NameEdit = readOnlyEdit(this);
    TimeEdit = readOnlyEdit(this);
    // The whole "yyyy/mm/dd hh:mm:ss" in sight, not scrolled to its end.
    TimeEdit->setMinimumWidth(
        TimeEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) +
        kEditTextRoom);
    RecordingIcon = new QLabel(this);
    ConnectedIcon = new QLabel(this);
    for (QLabel* icon : {RecordingIcon, ConnectedIcon})
        icon->setFixedSize(kStateIconWidth, kStateIconHeight);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(new QLabel(texts::kInfoChannelLabel, this), 0, 0);
    layout->addWidget(ChannelEdit, 0, 1);
    layout->addWidget(new QLabel(texts::kInfoNameLabel, this), 1, 0);
    layout->addWidget(NameEdit, 1, 1);
    layout->addWidget(new QLabel(texts::kInfoTimeLabel, this), 2, 0);
    layout->addWidget(TimeEdit, 2, 1);
    auto* icons = new QHBoxLayout;
    icons->addStretch();
    icons->addWidget(RecordingIcon);
    icons->addWidget(ConnectedIcon);
    layout->addLayout(icons, 3, 0, 1, 2);
    setStyleSheet("CChannelInfoDlg { border: 1px solid black; }");
    adjustSize();
}

void CChannelInfoDlg::Fill() {
    ChannelInfoText info = Owner.GetInfoText();
    ChannelEdit->setText(QString::fromStdString(info.channelNumber));
    // The name is in the local 8-bit encoding; fromStdString would read it as UTF-8 and garble
    // non-ASCII letters.
    NameEdit->setText(QString::fromLocal8Bit(info.name.c_str()));
    TimeEdit->setText(QString::fromStdString(info.timeText));
    showIcon(RecordingIcon, info.recording, kStateIconRecording);
    showIcon(ConnectedIcon, info.connected, kStateIconConnected);
}

// A hidden pop-up skips the work, since showEvent fills it afresh.
void CChannelInfoDlg::Refresh() {
    if (isVisible()) Fill();
}

void CChannelInfoDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Fill();
}

} // namespace recorder::qt
