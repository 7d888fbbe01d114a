#pragma once
// Fenwit's main window: the menus, the toolbar and the status bar around the device list. A
// thin window: File and Help commands go to `CFenwitApp`, the others to `CFenwitView`, and
// every action's enabling is asked of them after each change.
#include "installer/CFenwitApp.h"
#include "installer/CFenwitView.h"
#include "installer/DeviceListWidget.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

class QLabel;
class QMenu;
class QPrinter;
class QToolBar;

namespace installer {

class CMainFrame : public QMainWindow {
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    DeviceListWidget& List() { return *list_; }
    // Builds the menus, toolbar and status bar for the program's app and view.
    void Attach(CFenwitApp& app, CFenwitView& view);

    // Runs a command as its menu item, key or toolbar button would.
    void OnCommand(int id);
    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return toolbar_; }
    // The enabling of every action, now.
    void UpdateCommandUI();
    // The title and the recent files, after the app reports a change.
    void UpdateFrame();
    // The popup of the list's right click, with its enabling up to date.
    std::unique_ptr<QMenu> MakePopupMenu();
    // The message pane's resting text, which a menu or toolbar prompt covers only while it is
    // shown: the latest search's left-out answers, or "Ready" when empty.
    void SetIdleText(const std::string& text);
    // What the message pane shows now: a prompt, or else the resting text.
    QString MessageText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* MakeAction(int id);
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    bool IsEnabled(int id) const;
    void ScheduleUpdate();
    void OnPrint();
    void OnPrintSetup();

    DeviceListWidget* list_;
    CFenwitApp* app_ = nullptr;
    CFenwitView* view_ = nullptr;
    std::map<int, QAction*> actions_;
    QMenu* recentMenuAnchor_ = nullptr;
    std::vector<QAction*> recentActions_;
    QToolBar* toolbar_ = nullptr;
    QLabel* idleText_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    bool updatePending_ = false;
};

} // namespace installer
