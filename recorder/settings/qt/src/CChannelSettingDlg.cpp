/*
 * Runs the dialog around a ChannelSettingModel, which holds the working copy of the table, and one
 * preview sink that all pages share. Whatever changes the pages as a whole (store, load, paste)
 * goes through the tab strip's ChangePages, so that typed text reaches the models before the
 * operation and the result reaches the widgets after it. ShowPage moves the sink from page to
 * page, and done() releases it however the dialog ends.
 */
#include "recorder/CChannelSettingDlg.h"

#include "platform/ConfirmReplace.h"
#include "platform/EventLoop.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxService.h"
#include "platform/QtClipboard.h"
#include "platform/QtFileChooser.h"
#include "platform/QtMessageBox.h"
#include "recorder/PlatformStreamSocket.h"
#include "recorder/SettingTexts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace recorder {

CChannelSettingDlg::CChannelSettingDlg(const ChannelTable& table, ChannelSettingServices& services,
                                       QWidget* parent)
    : QDialog(parent), model_(table, std::string(defaultPassword())), services_(services),
      sink_(services.sockets), tabs_(new CChannelTabCtrl(this)),
      pageArea_(new QStackedWidget(this)), load_(new QPushButton(texts::kLoadButton, this)),
      save_(new QPushButton(texts::kSaveButton, this)),
      paste_(new QPushButton(texts::kPasteButton, this)), ok_(new QPushButton("OK", this)),
      cancel_(new QPushButton("Cancel", this)) {
    setWindowTitle(texts::kChannelSettingCaption);
    setFont(QFont("Arial", 9));
    for (int index = 0; index < ChannelSettingModel::PageCount(); ++index) {
        // Pages go into the stack and the tab strip in the same order, so one index means the same
        // channel in the model, in the strip and in the page area.
        auto* page = new CChannelPageDlg(model_.Page(index), sink_, services_, pageArea_);
        pageArea_->addWidget(page);
        tabs_->AddPage(page);
    }
    // Every tab stays in sight, so any tab can be dropped onto any other.
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    pageArea_->setFrameShape(QFrame::StyledPanel);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {load_, save_, paste_}) {
        // Push buttons in a dialog are auto-default and would take over Enter when they get the
        // focus; switched off here, because ShowPage makes the shown page's "Connect" the default
        // button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    for (QPushButton* button : {ok_, cancel_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addWidget(pageArea_, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Connected after the tabs are in: the first tab added to an empty strip becomes current and
    // emits currentChanged, which would start a preview during construction.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { OnSelChangeTab(); });
    connect(load_, &QPushButton::clicked, this, [this] { Load(); });
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(paste_, &QPushButton::clicked, this, [this] { Paste(); });
    connect(ok_, &QPushButton::clicked, this, &CChannelSettingDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &CChannelSettingDlg::reject);
}

// The pages, children of the dialog, outlive its members: the sink lets go of them first.
CChannelSettingDlg::~CChannelSettingDlg() { sink_.Unbind(); }

void CChannelSettingDlg::showEvent(QShowEvent* event) {
    // The first page comes up with the first show and not in the constructor, so SetFirstPage
    // still has an effect in between. A later show keeps the page in view.
    if (!initialised_) OnInitDialog();
    QDialog::showEvent(event);
}

void CChannelSettingDlg::OnInitDialog() {
    initialised_ = true;
    const int first = int(model_.FirstPage());
    // With signals on, going to tab 13 would show the page twice, once by the signal and once by
    // the call below. The call cannot be left out either: tab 0 is already current, so selecting
    // it emits nothing.
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(first);
    ShowPage(first);
}

void CChannelSettingDlg::ShowPage(int index) {
    // Released before any page changes, so the old connection has ended by the time the new page
    // binds the sink.
    sink_.Unbind();
    for (int i = 0; i < tabs_->PageCount(); ++i) {
        CChannelPageDlg* page = tabs_->GetPage(i);
        if (i == index) {
            pageArea_->setCurrentWidget(page);
            page->ConnectButton()->setDefault(true); // Enter presses the shown page's "Connect"
            page->StartPreview();
        } else {
            page->StopPreview();
        }
    }
}

int CChannelSettingDlg::ShownPage() const { return pageArea_->currentIndex(); }

void CChannelSettingDlg::OnSelChangeTab() { ShowPage(tabs_->currentIndex()); }

void CChannelSettingDlg::Tell(const std::string& text) {
    services_.messages.show(
        {texts::kMessageCaption, text, platform::MB_OK | platform::MB_ICONWARNING});
}

// The models store inside ChangePages, and the failure is handled after it, when the widgets have
// been refilled; a selection made earlier would be lost to the new text.
bool CChannelSettingDlg::StoreAllPages() {
    std::optional<PageStoreFailure> failure;
    tabs_->ChangePages([&](auto) { failure = model_.StoreAllPages(); });
    if (!failure) return true;
    tabs_->setCurrentIndex(failure->page);
    // Needed besides the tab selection: after a paste the tab can be 13 while page 15 is in view.
    // A failure on page 13 then changes no tab and emits no signal, and only this call brings the
    // page up.
    ShowPage(failure->page);
    Tell(failure->error.message);
    Page(failure->page)->FocusField(failure->error.field);
    return false;
}

void CChannelSettingDlg::LoadAllPages() {
    tabs_->ChangePages([this](auto) { model_.LoadAllPages(); });
}

void CChannelSettingDlg::Save() {
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Mode::Save;
    request.defaultExtension = texts::kSettingExtension;
    request.fileName = texts::kSettingProposedName;
    request.filter = texts::kSettingFilter;
    auto chosen = services_.files.choose(request);
    // The order matters: a cancelled file dialog or a refused replacement returns before anything
    // is stored, and a page with bad input returns before the file is written.
    if (!chosen ||
        !platform::confirmReplace(platform::FileSystem::posix(), services_.messages,
                                  platform::kConfirmSaveAs, chosen->path) ||
        !StoreAllPages())
        return;
    std::string error;
    if (!model_.Save(chosen->path, &error))
        Tell(std::string(texts::kUnableToSave) + "\n\n" + error);
}

void CChannelSettingDlg::Load() {
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Mode::Open;
    request.fileMustExist = true;
    request.filter = texts::kSettingFilter;
    auto chosen = services_.files.choose(request);
    if (!chosen) return;
    SettingLoadResult result = SettingLoadResult::NotOpened;
    // The typed text is in the models before the file is read, so a file refused as invalid leaves
    // it in the boxes.
    tabs_->ChangePages([&](auto) { result = model_.Load(chosen->path); });
    if (result == SettingLoadResult::Invalid) Tell(texts::kInvalidFile);
}

void CChannelSettingDlg::Paste() {
    tabs_->ChangePages([this](auto) {
        // Filling starts at the selected tab. The callback changes only the page in view, so the
        // selection stays and a second paste starts at the same channel again.
        model_.Paste(services_.clipboard, services_.messages, tabs_->currentIndex(),
                     [this](int index) { ShowPage(index); });
    });
}

void CChannelSettingDlg::accept() {
    if (StoreAllPages()) QDialog::accept();
}

void CChannelSettingDlg::done(int result) {
    // Accept, reject and Escape all pass through here, so the connection ends at once even if the
    // dialog object lives on.
    sink_.Unbind();
    for (int i = 0; i < tabs_->PageCount(); ++i) tabs_->GetPage(i)->StopPreview();
    QDialog::done(result);
}

bool runChannelSettingDialog(QWidget* parent, ChannelTable& table, uint32_t firstPage,
                             ChannelSettingServices& services) {
    CChannelSettingDlg dialog(table, services, parent);
    dialog.SetFirstPage(firstPage);
    if (dialog.exec() != QDialog::Accepted) return false;
    table = dialog.Table();
    return true;
}

bool runChannelSettingDialog(QWidget* parent, ChannelTable& table, uint32_t firstPage) {
    platform::QtMessageBox messages(parent);
    platform::QtFileChooser files(parent);
    platform::QtClipboard clipboard;
    // The struct holds references to the three objects above. They stay valid because the call
    // below is modal and destroys its dialog before it returns.
    ChannelSettingServices services{messages, files, clipboard,
                                    platformSocketFactory(platform::EventLoop::requireCurrent())};
    return runChannelSettingDialog(parent, table, firstPage, services);
}

} // namespace recorder
