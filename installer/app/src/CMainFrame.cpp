/*
 * Runs the main window and routes commands between the user, the application object and the view.
 * The constructor makes only the list and the window; Attach must follow, as it stores app and
 * view, builds menus, toolbar and status bar and hooks up the list's callbacks. One QAction per
 * command is shared by menu bar, toolbar, popup menu and keyboard, and each triggers OnCommand.
 * Enabled and checked states come from UpdateCommandUI, called directly after a command or once
 * from a timer after a burst of row changes.
 */
#include "installer/CMainFrame.h"

#include "installer/FenwitCommands.h"
#include "installer/FenwitIcons.h"
#include "installer/InstallerTexts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace installer {

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// "Cu&t\tCtrl+X": the text before the tab; the keys become the action's shortcuts.
QString menuLabel(std::string_view menuText) {
    // Without a tab, find gives npos and substr keeps the whole text.
    return qText(menuText.substr(0, menuText.find('\t')));
}

QList<QKeySequence> shortcuts(std::string_view keys) {
    QList<QKeySequence> list;
    // Several keys for one command are parted by a semicolon and a blank; an empty string gives an
    // empty list, thus no shortcut.
    for (const QString& key : qText(keys).split("; ", Qt::SkipEmptyParts))
        list << QKeySequence(key);
    return list;
}

constexpr int kRecentPlaceholder = -1;

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), list_(new DeviceListWidget(this)) {
    setCentralWidget(list_);
    setWindowIcon(AppIcon());
    setAcceptDrops(true);
    // Wide enough for every column at once.
    resize(std::max(860, list_->FullWidth()), 420);
}

CMainFrame::~CMainFrame() = default;

// The order matters: BuildMenus creates the actions that BuildToolBar looks up, and the two
// updates at the end need the toolbar, the status bar and the recent-file actions to exist.
void CMainFrame::Attach(CFenwitApp& app, CFenwitView& view) {
    app_ = &app;
    view_ = &view;
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    list_->onRowsChanged = [this] { ScheduleUpdate(); };
    view.onStatusText = [this](const std::string& text) { SetIdleText(text); };
    list_->onDoubleClick = [this] {
        view_->OnDoubleClick();
        UpdateCommandUI();
    };
    // The temporary pointer lives until the statement ends, so the menu exists while exec runs and
    // is deleted afterwards.
    list_->onRightClick = [this](const QPoint& at) { MakePopupMenu()->exec(at); };
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { ScheduleUpdate(); }); // Paste
    UpdateFrame();
    UpdateCommandUI();
}

// Makes the single action of a command and files it under its id, which must be in the command
// table. The prompt holds two parts split by a line break: from "Open a file\nOpen", the first
// goes to the status bar and the second becomes the tool tip.
QAction* CMainFrame::MakeAction(int id) {
    const CommandEntry* entry = FindCommand(id);
    auto* action = new QAction(menuLabel(entry->menuText), this);
    action->setShortcuts(shortcuts(entry->keys));
    const QString prompt = qText(entry->prompt);
    action->setStatusTip(prompt.section('\n', 0, 0));
    const QString tip = prompt.section('\n', 1, 1);
    if (!tip.isEmpty()) action->setToolTip(tip);
    action->setIcon(ToolbarIcon(id));
    action->setIconVisibleInMenu(false);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    addAction(action); // keys work wherever the focus is
    actions_[id] = action;
    return action;
}

void CMainFrame::BuildMenus() {
    // Every action is made before the first menu, since the menus look them up with at(), which
    // throws for an unknown id.
    for (const CommandEntry& entry : CommandTable()) MakeAction(entry.id);
    actions_[ID_VIEW_TOOLBAR]->setCheckable(true);
    actions_[ID_VIEW_STATUS_BAR]->setCheckable(true);
    QMenu* menu = nullptr;
    std::string_view current;
    for (const MenuEntry& item : MainMenu()) {
        // A new menu starts whenever the popup name changes, so the entries of one popup must
        // stand next to each other in the table.
        if (!menu || item.popup != current) {
            menu = menuBar()->addMenu(qText(item.popup));
            current = item.popup;
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        }
        if (item.id == 0) {
            menu->addSeparator();
        } else if (item.id == ID_FILE_MRU_FILE1) {
            // Index 0 of recentActions_ is the greyed placeholder and file i sits at i + 1;
            // UpdateFrame counts on this layout.
            auto* placeholder = menu->addAction("Recent File");
            placeholder->setEnabled(false);
            placeholder->setData(kRecentPlaceholder);
            recentActions_.push_back(placeholder);
            for (int i = 0; i < kRecentFileCount; ++i) {
                QAction* recent = menu->addAction(QString());
                connect(recent, &QAction::triggered, this,
                        [this, i] { OnCommand(ID_FILE_MRU_FILE1 + i); });
                recentActions_.push_back(recent);
            }
        } else {
            menu->addAction(actions_.at(item.id));
        }
    }
}

void CMainFrame::BuildToolBar() {
    toolbar_ = addToolBar("Standard");
    toolbar_->setObjectName("toolbar128");
    toolbar_->setIconSize(QSize(16, 15));
    toolbar_->setMovable(true);
    toolbar_->setFloatable(true);
    for (int id : ToolbarButtons()) {
        if (id == 0)
            toolbar_->addSeparator();
        else
            toolbar_->addAction(actions_.at(id));
    }
}

// The message pane, then CAP, NUM and SCRL. The lock states cannot be read portably here, so
// the indicators stay greyed, as they show when the locks are off.
void CMainFrame::BuildStatusBar() {
    idleText_ = new QLabel(qText(texts::kReady), this);
    statusBar()->addWidget(idleText_, 1);
    for (const char* pane : {"CAP", "NUM", "SCRL"}) {
        auto* label = new QLabel(pane, this);
        label->setEnabled(false);
        statusBar()->addPermanentWidget(label);
    }
}

// A prompt's temporary message would be wiped by the next hover; the resting label comes back.
void CMainFrame::SetIdleText(const std::string& text) {
    idleText_->setText(text.empty() ? qText(texts::kReady) : QString::fromStdString(text));
}

// What the user sees in the message pane: a temporary prompt hides the resting label while it
// lasts.
QString CMainFrame::MessageText() const {
    const QString prompt = statusBar()->currentMessage();
    return prompt.isEmpty() ? idleText_->text() : prompt;
}

QAction* CMainFrame::Action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

// Commands of the frame and the application are available at any time; for all others the view
// decides.
bool CMainFrame::IsEnabled(int id) const {
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_SETUP:
    case ID_APP_EXIT:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_APP_ABOUT: return true;
    default: return view_->IsCommandEnabled(id);
    }
}

void CMainFrame::UpdateCommandUI() {
    // Cleared first, so a direct call also makes an update still waiting in the timer skip its
    // work.
    updatePending_ = false;
    if (!view_) return;
    for (auto& [id, action] : actions_) action->setEnabled(IsEnabled(id));
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
    // window is not yet shown.
    actions_[ID_VIEW_TOOLBAR]->setChecked(!toolbar_->isHidden());
    actions_[ID_VIEW_STATUS_BAR]->setChecked(!statusBar()->isHidden());
}

// Many row changes come at once (a rebuild fills every cell): one update after them.
void CMainFrame::ScheduleUpdate() {
    if (updatePending_) return;
    updatePending_ = true;
    // A zero timer fires once control is back in the event loop, after the running changes. With
    // the frame as context it is dropped if the frame is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (updatePending_) UpdateCommandUI();
    });
}

// Brings the title and the recent-file entries in line with the application. With two paths,
// actions 1 and 2 are shown and filled, 3 and 4 are hidden, and so is the placeholder, which
// appears only for an empty list.
void CMainFrame::UpdateFrame() {
    setWindowTitle(QString::fromStdString(app_->GetTitle()));
    const auto& paths = app_->GetRecentFiles().GetPaths();
    recentActions_[0]->setVisible(paths.empty());
    for (size_t i = 0; i + 1 < recentActions_.size(); ++i) {
        QAction* recent = recentActions_[i + 1];
        recent->setVisible(i < paths.size());
        if (i >= paths.size()) continue;
        recent->setText(QString::fromStdString(app_->GetRecentFiles().GetMenuText(i)));
        recent->setStatusTip(QString::fromStdString(paths[i])); // the whole path while highlighted
    }
}

// States are refreshed before the menu is filled. The menu only refers to the frame's actions, so
// deleting it leaves them in place.
std::unique_ptr<QMenu> CMainFrame::MakePopupMenu() {
    UpdateCommandUI();
    auto menu = std::make_unique<QMenu>(this);
    for (const MenuEntry& item : PopupMenu()) {
        if (item.id == 0)
            menu->addSeparator();
        else
            menu->addAction(actions_.at(item.id));
    }
    return menu;
}

void CMainFrame::OnCommand(int id) {
    if (!app_) return;
    // The ids of the recent files are consecutive: ID_FILE_MRU_FILE1 + 2 opens index 2, the third
    // path.
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount) {
        app_->OnOpenRecentFile(size_t(id - ID_FILE_MRU_FILE1));
    } else {
        switch (id) {
        case ID_FILE_NEW: app_->OnFileNew(); break;
        case ID_FILE_OPEN: app_->OnFileOpen(); break;
        case ID_FILE_SAVE: app_->OnFileSave(); break;
        case ID_FILE_SAVE_AS: app_->OnFileSaveAs(); break;
        case ID_FILE_PRINT: OnPrint(); break;
        case ID_FILE_PRINT_SETUP: OnPrintSetup(); break;
        case ID_APP_EXIT: close(); break;
        case ID_VIEW_TOOLBAR: toolbar_->setVisible(toolbar_->isHidden()); break;
        case ID_VIEW_STATUS_BAR: statusBar()->setVisible(statusBar()->isHidden()); break;
        case ID_APP_ABOUT: app_->OnAppAbout(); break;
        default: view_->OnCommand(id); break;
        }
    }
    // Needed after every command: it also sets the check marks of the two bar commands to the
    // bars' real state.
    UpdateCommandUI();
}

// The view draws nothing, so a print run gives one blank page.
void CMainFrame::OnPrint() {
    // Created on first use and then kept, so choices made in the page setup carry over to the next
    // print.
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    QPrintDialog dialog(printer_.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Constructing the painter starts the print job, and its destruction at the end of the
    // function finishes it.
    QPainter painter(printer_.get());
}

void CMainFrame::OnPrintSetup() {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    QPageSetupDialog dialog(printer_.get(), this);
    dialog.exec();
}

// Also reached by the Exit command, which calls close(). When SaveModified returns false the
// window stays open.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (app_ && !app_->SaveModified())
        event->ignore();
    else
        event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Unless the enter event is accepted, Qt delivers no drop to this window.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    // Only local files are kept; a drop of nothing but other URLs is left unaccepted.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    if (paths.empty() || !app_) return;
    event->acceptProposedAction();
    activateWindow();
    app_->OnDropFiles(paths);
    UpdateCommandUI();
}

} // namespace installer
