#pragma once
// The whole program `Pellum` on Qt: `CPellumApp` with its shell (sockets, the message box and
// the modal run of `CPellumDlg`). SIGTERM and SIGINT end any dialog open over the main dialog
// as its Cancel would, then close the main dialog like Exit, so the recordings are closed and
// "recinfo.bin" is saved.
#include "recorder/CPellumApp.h"
#include "recorder/ChannelTable.h"
#include "recorder/app/CPellumDlg.h"
#include "platform/EventLoop.h"

#include <functional>
#include <string>

namespace recorder::app {

class PellumProgram final : private CPellumApp::Shell {
public:
    PellumProgram(platform::EventLoop& loop, ChannelTable& table, PellumServices services = {},
                  std::string tablePath = kChannelTableFileName);

    // InitInstance, then ExitInstance; the exit code.
    int Run();

    // Called once the dialog is up and shown, before its modal loop runs (tests drive it from
    // here). The dialog exists until Run returns.
    std::function<void(CPellumDlg& dialog)> onDialogShown;

private:
    bool InitSockets() override;
    void ShowMessageBox(std::string_view text) override;
    void RunMainDialog() override;

    platform::EventLoop& Loop;
    ChannelTable& Table;
    PellumServices Services;
    CPellumApp App;
};

} // namespace recorder::app
