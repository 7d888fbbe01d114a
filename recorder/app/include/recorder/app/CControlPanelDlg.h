#pragma once
// The control panel (dialog 148): a frameless child of the main dialog with the recording,
// management, message and page/view controls. It handles none of its commands itself: every
// click is posted, queued, to the main dialog (`CControlPanelDlg::WindowProc`), so a command
// reaches its handler only after the panel has finished with the click.
#include "recorder/MessageListModel.h"
#include "platform/DialogUnits.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;

namespace recorder::qt {
class CIconStatic;
class CMessageListCtrl;
} // namespace recorder::qt

namespace recorder::app {

class CControlPanelDlg : public QWidget {
public:
    CControlPanelDlg(MessageListModel& messages, platform::DialogUnits units, QWidget* parent);

    // Receives every command id, after the click has returned.
    std::function<void(int id)> onCommand;
    // Mouse moves over the panel itself (`CControlPanelDlg::OnMouseMove`).
    std::function<void()> onMouseMove;

    // 1, 4 or 16 for the checked view button 1053, 1054 or 1055; 0 when none is checked.
    uint32_t GetViewMode() const;
    void CheckViewButton(uint32_t mode);
    // `CControlPanelDlg::PageText`, shown in static 1056.
    void SetPageText(const std::string& text);
    const std::string& GetPageText() const { return PageText; }

    QCheckBox* PopupCheck = nullptr;             // 1064
    QPushButton* NextButton = nullptr;           // 1052
    QPushButton* PrevButton = nullptr;           // 1051
    qt::CIconStatic* Logo = nullptr;             // 1037
    qt::CMessageListCtrl* MessageList = nullptr; // 1043

    // The control with that id, for the dialog and for tests.
    QWidget* GetDlgItem(int id) const;
    QAbstractButton* GetButton(int id) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PostCommand(int id);
    QPushButton* AddButton(int id, const char* text, QWidget* parent);

    std::map<int, QWidget*> Items;
    QLabel* PageLabel = nullptr;
    std::string PageText;
};

} // namespace recorder::app
