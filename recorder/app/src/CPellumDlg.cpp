#include "recorder/app/CPellumDlg.h"

#include "recorder/LiveMessages.h"
#include "recorder/LiveTexts.h"
#include "recorder/MessageLogExport.h"
#include "recorder/PellumDlgResources.h"
#include "recorder/PlatformStreamSocket.h"
#include "recorder/app/CControlPanelDlg.h"
#include "recorder/app/DialogTemplate.h"
#include "recorder/app/PellumIcons.h"
#include "recorder/qt/CChannelInfoDlg.h"
#include "recorder/qt/CChannelWnd.h"
#include "platform/QtDialogUnits.h"
#include "platform/QtFileChooser.h"
#include "platform/QtMessageBox.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace recorder::app {
namespace {

// The panel's place in the template: right of the picture area, 8 units from the top.
constexpr int kPanelLeftDlu = kMainDialogWidthDlu - kPanelWidthDlu;
constexpr int kPanelTopDlu = 8;
// The smallest picture area the window can be shrunk to, in dialog units.
constexpr int kSmallestPictureDlu = 120;

QRect toQRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.width(), rect.height()); }

} // namespace

CPellumDlg::CPellumDlg(platform::EventLoop& loop, ChannelTable& table, PellumServices services,
                       QWidget* parent)
    : QDialog(parent), Loop(loop), Table(table), Services(std::move(services)) {
    if (!Services.messages) {
        OwnMessages = std::make_unique<platform::QtMessageBox>(this);
        Services.messages = OwnMessages.get();
    }
    if (!Services.files) {
        OwnFiles = std::make_unique<platform::QtFileChooser>(this);
        Services.files = OwnFiles.get();
    }
    if (!Services.sockets) Services.sockets = platformSocketFactory(Loop);

    setWindowTitle(QString::fromLatin1(texts::kMainCaption));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMouseTracking(true);
    setWindowIcon(AppIcon());
    const platform::DialogUnits units = platform::dialogUnitsForFont(font());
    const DialogTemplate layout(units);
    resize(layout.toPixels(0, 0, kMainDialogWidthDlu, kMainDialogHeightDlu).size());

    VideoArea = new QWidget(this);
    VideoArea->hide();
    CreateWindows();
    Messages.SetHeadings(texts::kMessageListHeadings);
    CreatePanel(units);
    LoadPagerIcons();
    // Never shorter than the panel with "Exit" at its bottom.
    setMinimumSize(layout.toPixels(0, 0, kPanelWidthDlu + kSmallestPictureDlu, 0).width(),
                   Panel->geometry().bottom() + 1);

    Logic.OnInitDialog();
    for (qt::CChannelWnd* window : Windows) window->CreateInfoPopup(this);
}

// Every channel stops (sockets and recording files closed) while the windows still exist; the
// panel with the message list goes before the rows it shows; the windows end their decode
// threads when Qt deletes them.
CPellumDlg::~CPellumDlg() {
    Supervision.reset();
    for (auto& controller : Controllers) controller.reset();
    delete Panel;
    Panel = nullptr;
}

void CPellumDlg::CreateWindows() {
    ChannelSupervision::Windows models{};
    ChannelSupervision::Controllers controllers{};
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        auto* window = new qt::CChannelWnd(i, this);
        window->setObjectName(QString::number(IDC_CHANNEL_FIRST + int(i)));
        window->onClicked = [this](uint32_t channel) { Logic.SelectChannel(int(channel)); };
        // STN_DBLCLK is accepted and does nothing.
        window->onDoubleClicked = [](uint32_t) {};
        window->onHover = [this](uint32_t channel) { PostHover(int(channel)); };
        Windows[i] = window;
        Controllers[i] = std::make_unique<CChannelController>(Services.sockets);
        models[i] = &window->model();
        controllers[i] = Controllers[i].get();
    }
    Supervision = std::make_unique<ChannelSupervision>(Loop, Table, models, controllers, Messages);
}

void CPellumDlg::CreatePanel(platform::DialogUnits units) {
    Panel = new CControlPanelDlg(Messages, units, this);
    const DialogTemplate layout(units);
    Panel->move(layout.toPixels(kPanelLeftDlu, kPanelTopDlu, 0, 0).topLeft());
    Panel->onCommand = [this](int id) { OnCommand(id); };
    Panel->onMouseMove = [this] { PostHover(-1); };
    Panel->show();
}

// Icon buttons show their icon only; the text stays as the button's name.
void CPellumDlg::LoadPagerIcons() {
    for (auto [button, right] :
         {std::pair{Panel->PrevButton, false}, std::pair{Panel->NextButton, true}}) {
        button->setAccessibleName(button->text());
        button->setText(QString());
        button->setIcon(ArrowIcon(right));
    }
}

void CPellumDlg::OnCommand(int id) {
    switch (id) {
    case IDC_RECORD: OnRecord(); break;
    case IDC_STOP_ALL: OnStopAll(); break;
    case IDC_START_ALL: OnStartAll(); break;
    case IDC_SETTING: OnSetting(); break;
    case IDC_PLAYBACK: OnPlayback(); break;
    case IDC_LOGO: OnAbout(); break;
    case IDC_EXIT: accept(); break;
    case IDC_CLEAN: OnClean(); break;
    case IDC_SAVE_LOG: SaveLog(); break;
    case IDC_PREV_PAGE: OnPrevPage(); break;
    case IDC_NEXT_PAGE: OnNextPage(); break;
    case IDC_VIEW_SINGLE: OnViewSingle(); break;
    case IDC_VIEW_FOUR: OnViewFour(); break;
    case IDC_VIEW_SIXTEEN: OnViewSixteen(); break;
    default: break;
    }
}

void CPellumDlg::OnSetting() {
    Logic.RunWithChannelsStopped([this](int channel) {
        if (Services.dialogs.setting) Services.dialogs.setting(this, channel);
    });
}

void CPellumDlg::OnPlayback() {
    Logic.RunWithChannelsStopped([this](int channel) {
        if (Services.dialogs.playback) Services.dialogs.playback(this, channel);
    });
}

void CPellumDlg::OnAbout() {
    if (Services.dialogs.about) Services.dialogs.about(this);
}

void CPellumDlg::OnClean() { Messages.DeleteAllItems(); }

void CPellumDlg::SaveLog() {
    (void)recorder::SaveLog(Messages, *Services.files, *Services.messages);
}

void CPellumDlg::OnSysCommand(uint32_t command) {
    if ((command & 0xFFF0) == IDM_ABOUTBOX) OnAbout();
}

void CPellumDlg::PostHover(int channel) {
    QMetaObject::invokeMethod(
        this, [this, channel] { Logic.OnHoverChannel(channel); }, Qt::QueuedConnection);
}

// The cells of a view divide the picture area with a remainder of up to three pixels at its
// right and bottom: the area is black under the windows, so the remainder is too.
void CPellumDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(VideoArea->geometry(), Qt::black);
}

void CPellumDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const SizeType type = isMinimized()   ? SizeType::Minimized
                          : isMaximized() ? SizeType::Maximized
                                          : SizeType::Restored;
    Logic.OnSize(type, event->size().width(), event->size().height());
    KeepMinimumSize(event->size());
}

// A window manager keeps the window at its minimum size; without one (or with one that ignores
// the hint) the window can be made smaller, and the panel would lose its bottom with "Exit".
// The window then asks for its minimum once for each such size: a window manager that insists
// on the size gets no endless exchange.
void CPellumDlg::KeepMinimumSize(const QSize& size) {
    const QSize least = minimumSize();
    if (size.width() >= least.width() && size.height() >= least.height()) {
        RefusedSize = QSize();
        return;
    }
    if (isMinimized() || size == RefusedSize) return;
    RefusedSize = size;
    QTimer::singleShot(0, this, [this] {
        if (!isMinimized()) resize(this->size().expandedTo(minimumSize()));
    });
}

void CPellumDlg::EndForStopSignal() {
    Ending = true;
    Closer.Start();
}

void CPellumDlg::mouseMoveEvent(QMouseEvent* event) {
    PostHover(-1);
    QDialog::mouseMoveEvent(event);
}

void CPellumDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* about = menu.addAction(QString::fromLatin1(texts::kAboutMenuItem));
    if (menu.exec(event->globalPos()) == about) OnSysCommand(IDM_ABOUTBOX);
}

uint32_t CPellumDlg::GetViewMode() const { return Panel->GetViewMode(); }
void CPellumDlg::CheckViewButton(uint32_t mode) { Panel->CheckViewButton(mode); }
bool CPellumDlg::IsPopupEnabled() const { return Panel->PopupCheck->isChecked(); }

void CPellumDlg::SetPager(std::string_view pageText, bool prevEnabled, bool nextEnabled) {
    Panel->PrevButton->setEnabled(prevEnabled);
    Panel->NextButton->setEnabled(nextEnabled);
    Panel->SetPageText(std::string(pageText));
}

void CPellumDlg::SetRecordButtonText(std::string_view text) {
    Panel->GetButton(IDC_RECORD)->setText(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

Rect CPellumDlg::PanelRect() const {
    const QRect r = Panel->geometry();
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CPellumDlg::MovePanel(const Rect& rect) { Panel->setGeometry(toQRect(rect)); }
void CPellumDlg::MoveVideoArea(const Rect& rect) { VideoArea->setGeometry(toQRect(rect)); }

void CPellumDlg::PlaceWindow(int channel, const std::optional<Rect>& rect) {
    qt::CChannelWnd* window = Windows.at(size_t(channel));
    if (!rect) {
        window->hide();
        return;
    }
    window->setGeometry(toQRect(*rect));
    window->show();
}

void CPellumDlg::FocusWindow(int channel) {
    qt::CChannelWnd* window = Windows.at(size_t(channel));
    window->setFocus(Qt::OtherFocusReason);
    window->model().SetFlags(CHANNEL_FLAG_SELECTED, 0);
}

void CPellumDlg::ClearSelected(int channel) {
    Windows.at(size_t(channel))->model().SetFlags(0, CHANNEL_FLAG_SELECTED);
}

void CPellumDlg::ShowInfoPopup(int channel, bool show) {
    qt::CChannelWnd* window = Windows.at(size_t(channel));
    if (show)
        window->ShowInfoPopup();
    else
        window->HideInfoPopup();
}

void CPellumDlg::StartAllChannels() { Supervision->StartAllChannels(); }
void CPellumDlg::StopChannelsForModal() { Supervision->StopChannelsForModal(); }
// After a dialog ended by a stop signal the program ends: the channels stay stopped.
void CPellumDlg::RestartChannelsAfterModal() {
    if (!Ending) Supervision->RestartChannelsAfterModal();
}
void CPellumDlg::SetRecording(int channel, bool on) {
    Supervision->SetChannelRecording(uint32_t(channel), on);
}
bool CPellumDlg::IsRecording(int channel) const {
    return Supervision->IsChannelRecording(uint32_t(channel));
}

} // namespace recorder::app
