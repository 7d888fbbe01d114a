#pragma once
// "Digital Video Recoder For WEB", the recorder's only top-level window: the 16 channel windows
// on the left in views of 1, 4 or 16, the control panel on the right. It owns the windows, the
// controllers and the channel supervision; PellumDlgLogic holds what the handlers decide.
#include "recorder/AsyncStreamSocket.h"
#include "recorder/CChannelController.h"
#include "recorder/ChannelSupervision.h"
#include "recorder/ChannelTable.h"
#include "recorder/MainDialogView.h"
#include "recorder/MessageListModel.h"
#include "recorder/PellumDlgLogic.h"
#include "recorder/app/ModalDialogs.h"
#include "platform/DialogUnits.h"
#include "platform/EventLoop.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxService.h"
#include "platform/TopDownCloser.h"

#include <QDialog>
#include <QSize>

#include <array>
#include <memory>

namespace recorder::qt {
class CChannelWnd;
}

namespace recorder::app {

class CControlPanelDlg;

// Services of the dialog: a null message box or file chooser gets its Qt form, empty sockets the
// platform's. The dialogs run as given (PellumProgram gives the program's own).
struct PellumServices {
    platform::MessageBoxService* messages = nullptr;
    platform::FileChooser* files = nullptr;
    AsyncStreamSocketFactory sockets;
    ModalDialogs dialogs;
};

class CPellumDlg : public QDialog, private MainDialogView, private ChannelCommands {
public:
    // Builds the windows, controllers and panel, lays out and starts the channels
    // (`CPellumDlg::OnInitDialog`).
    CPellumDlg(platform::EventLoop& loop, ChannelTable& table, PellumServices services = {},
               QWidget* parent = nullptr);
    // Stops every channel before the windows and their decode threads go.
    ~CPellumDlg() override;

    // WM_COMMAND from the panel.
    void OnCommand(int id);
    void OnRecord() { Logic.OnRecord(); }
    void OnStopAll() { Logic.OnStopAll(); }
    void OnStartAll() { Logic.OnStartAll(); }
    void OnSetting();
    void OnPlayback();
    void OnAbout();
    void OnClean();
    void SaveLog();
    void OnPrevPage() { Logic.OnPrevPage(); }
    void OnNextPage() { Logic.OnNextPage(); }
    void OnViewSingle() { Logic.OnViewSingle(); }
    void OnViewFour() { Logic.OnViewFour(); }
    void OnViewSixteen() { Logic.OnViewSixteen(); }
    // WM_SYSCOMMAND: IDM_ABOUTBOX opens the About box (the right-click menu stands in for the
    // system menu).
    void OnSysCommand(uint32_t command);
    // WM_HOVER_CHANNEL: posted, handled after the current event.
    void PostHover(int channel);
    // SIGTERM and SIGINT: ends every dialog open over this one (a render ends after its frame
    // with whole files, the Channel Setting dialog as Cancel, message boxes and file choosers
    // as cancelled), then this dialog, so the modal loop returns, the recordings close and the
    // table is saved. Dialogs that open meanwhile are ended too; the channels are not started
    // again after a dialog it ended.
    void EndForStopSignal();
    bool IsEnding() const { return Ending; }

    PellumDlgLogic& GetLogic() { return Logic; }
    CControlPanelDlg& GetPanel() { return *Panel; }
    qt::CChannelWnd& GetWindow(int channel) { return *Windows.at(size_t(channel)); }
    CChannelController& GetController(int channel) { return *Controllers.at(size_t(channel)); }
    ChannelSupervision& GetSupervision() { return *Supervision; }
    MessageListModel& GetMessages() { return Messages; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // MainDialogView
    uint32_t GetViewMode() const override;
    void CheckViewButton(uint32_t mode) override;
    bool IsPopupEnabled() const override;
    void SetPager(std::string_view pageText, bool prevEnabled, bool nextEnabled) override;
    void SetRecordButtonText(std::string_view text) override;
    Rect PanelRect() const override;
    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    void MovePanel(const Rect& rect) override;
    void MoveVideoArea(const Rect& rect) override;
    void PlaceWindow(int channel, const std::optional<Rect>& rect) override;
    void FocusWindow(int channel) override;
    void ClearSelected(int channel) override;
    void ShowInfoPopup(int channel, bool show) override;
    // ChannelCommands
    void StartAllChannels() override;
    void StopChannelsForModal() override;
    void RestartChannelsAfterModal() override;
    void SetRecording(int channel, bool on) override;
    bool IsRecording(int channel) const override;

    void CreateWindows();
    void CreatePanel(platform::DialogUnits units);
    void LoadPagerIcons();
    void KeepMinimumSize(const QSize& size);

    platform::EventLoop& Loop;
    ChannelTable& Table;
    PellumServices Services;
    std::unique_ptr<platform::MessageBoxService> OwnMessages;
    std::unique_ptr<platform::FileChooser> OwnFiles;
    MessageListModel Messages;
    QWidget* VideoArea = nullptr;                          // 1047
    std::array<qt::CChannelWnd*, kChannelCount> Windows{}; // 1008-1023, children of the dialog
    CControlPanelDlg* Panel = nullptr;
    std::array<std::unique_ptr<CChannelController>, kChannelCount> Controllers;
    std::unique_ptr<ChannelSupervision> Supervision;
    // While ending for a stop signal: ends the dialog on top, then this one.
    platform::TopDownCloser Closer{*this, [this] {
                                       if (isVisible()) reject();
                                   }};
    bool Ending = false;
    QSize RefusedSize; // the last size below the minimum that was given back its minimum
    PellumDlgLogic Logic{*this, *this};
};

} // namespace recorder::app
