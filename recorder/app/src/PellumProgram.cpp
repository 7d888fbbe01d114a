/*
 * Runs the recorder around its main dialog, with the event loop, channel table and services
 * supplied by the caller. Run() goes through App, which was given this object and comes back to it
 * for the main dialog.
 */
#include "recorder/app/PellumProgram.h"

#include "platform/MessageBoxService.h"
#include "platform/QtMessageBox.h"
#include "platform/StopSignals.h"

#include <QTimer>

#include <csignal>

namespace recorder::app {

PellumProgram::PellumProgram(platform::EventLoop& loop, ChannelTable& table,
                             PellumServices services, std::string tablePath)
    : Loop(loop), Table(table), Services(std::move(services)),
      App(table, *this, std::move(tablePath)) {
    // The default dialogs go in only when all three callbacks are empty; a caller that sets just
    // one keeps the other two empty.
    if (!Services.dialogs.about && !Services.dialogs.setting && !Services.dialogs.playback)
        Services.dialogs = pellumModalDialogs(Table);
}

int PellumProgram::Run() { return App.Run(); }

// Sockets need no start-up here; a peer that goes away must not kill the recorder.
bool PellumProgram::InitSockets() {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

void PellumProgram::ShowMessageBox(std::string_view text) {
    platform::MessageBoxRequest request;
    request.caption = "Pellum";
    request.text = std::string(text);
    if (Services.messages) {
        Services.messages->show(request);
        return;
    }
    platform::QtMessageBox().show(request);
}

void PellumProgram::RunMainDialog() {
    CPellumDlg dialog(Loop, Table, Services);
    platform::StopSignals stopSignals;
    // Declared after the dialog, so it is destroyed before the dialog its callback refers to.
    auto watch = stopSignals.watch(Loop, [&dialog](int) { dialog.EndForStopSignal(); });
    dialog.show();
    if (onDialogShown) {
        // Fires once exec() below serves events, so the hook sees a running dialog.
        QTimer::singleShot(0, &dialog, [this, &dialog] { onDialogShown(dialog); });
    }
    dialog.exec();
}

} // namespace recorder::app
