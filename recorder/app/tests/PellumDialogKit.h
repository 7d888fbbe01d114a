/*
 * Sets up a main dialog whose message boxes, file chooser and modal dialogs are replaced by
 * scripted ones, so a test can drive it without a user. A test fills the table with configure(),
 * calls open() and then clicks buttons by id; the modal callbacks only record what was asked for.
 * services() can also be passed to a whole program, which then makes its own dialog. Events are
 * served only inside settle() and waitFor().
 */
#pragma once
// One main dialog on the offscreen platform with scripted services and a table of its own;
// recording files go into a temporary folder.
#include "recorder/ChannelTable.h"
#include "recorder/LiveMessages.h"
#include "recorder/PellumDlgResources.h"
#include "recorder/app/CControlPanelDlg.h"
#include "recorder/app/CPellumDlg.h"
#include "recorder/qt/CChannelInfoDlg.h"
#include "recorder/qt/CChannelWnd.h"
#include "platform/EventLoop.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedMessageBox.h"

#include <recordertest/TempDir.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace recorder::test {

struct PellumDialogKit {
    TempDir dir;
    ChannelTable table{"kiwi"};
    platform::ScriptedFileChooser files;
    platform::ScriptedMessageBox boxes;
    std::vector<std::string> dialogsRun;
    // Each setting or playback call appends kWindowCount entries, one per window in order, so a
    // second call's entries start at index kWindowCount.
    std::vector<bool> channelsStartedDuringDialog;
    // Declared after the table and the scripted services it uses, so it is destroyed before them.
    std::unique_ptr<app::CPellumDlg> dialog;
    // Runs as "Setting ..." when set (after the bookkeeping above).
    std::function<void(QWidget* parent)> settingDialog;

    // Channel i records into the temporary folder and pulls from host:port.
    void configure(int channel, const std::string& host, int port) {
        setFieldText(table[size_t(channel)].Host, host);
        setFieldText(table[size_t(channel)].Port, std::to_string(port));
        setFieldText(table[size_t(channel)].FilePath, recordingPath(channel));
        table[size_t(channel)].MaxSizeMB = 8;
    }
    // Channels count from 0 but file names from 1: channel 0 records into "chl1.dbt".
    std::string recordingPath(int channel) const {
        return dir.file("chl" + std::to_string(channel + 1) + ".dbt");
    }

    // The result points into this kit and its callbacks capture this, so the kit must stay in
    // place and outlive whatever uses them.
    app::PellumServices services() {
        app::PellumServices s;
        s.messages = &boxes;
        s.files = &files;
        s.dialogs.about = [this](QWidget*) { dialogsRun.push_back("about"); };
        auto modal = [this](const char* name) {
            return [this, name](QWidget*, int channel) {
                dialogsRun.push_back(std::string(name) + " " + std::to_string(channel));
                // Asks the kit's own dialog, so these callbacks need open() to have run first.
                for (int i = 0; i < kWindowCount; ++i)
                    channelsStartedDuringDialog.push_back(dialog->GetController(i).IsStarted());
            };
        };
        s.dialogs.setting = [this, setting = modal("setting")](QWidget* parent, int channel) {
            setting(parent, channel);
            if (settingDialog) settingDialog(parent);
        };
        s.dialogs.playback = modal("playback");
        return s;
    }

    app::CPellumDlg& open(platform::EventLoop& loop) {
        dialog = std::make_unique<app::CPellumDlg>(loop, table, services());
        dialog->show();
        settle();
        return *dialog;
    }

    app::CControlPanelDlg& panel() { return dialog->GetPanel(); }
    QAbstractButton* button(int id) { return panel().GetButton(id); }
    // A click of the mouse and the queued command it posts.
    void click(int id) {
        QTest::mouseClick(button(id), Qt::LeftButton);
        settle();
    }
    static void settle() {
        // Handling one event can post another, such as the command a click queues; the extra
        // passes pick those up.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Serves events until done() or the time is up.
    static bool waitFor(const std::function<bool()>& done, int ms) {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the clock, so one that already holds returns at once, and
        // it is tested a last time after the loop.
        while (!done() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    uint32_t flags(int channel) { return dialog->GetWindow(channel).model().GetFlags(); }
    std::vector<int> shownWindows() {
        std::vector<int> shown;
        for (int i = 0; i < kWindowCount; ++i)
            if (dialog->GetWindow(i).isVisible()) shown.push_back(i);
        return shown;
    }
};

} // namespace recorder::test
