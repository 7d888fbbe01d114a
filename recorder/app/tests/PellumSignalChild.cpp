// The program as main.cpp runs it ("recinfo.bin" in the working directory, the real dialogs),
// driven by real clicks and keys once its main dialog is up into the state named on the
// command line; it then prints "ready" and waits for the signal PellumSignalTest sends.
//
//   pellum_signal_child record            Start All, channel 2 recording, no dialog
//   pellum_signal_child setting           Start All; "Setting ...": NET.10's NET Name "Door",
//                                         OK; "Setting ..." again: NET Name "Gate", left open
//   pellum_signal_child render OUT.avi    "Playback ..." on channel 1, OUT.avi typed as the
//                                         output, "Render Now": ready while the render runs
//   pellum_signal_child empty             "Playback ..." on channel 1, an empty recording: the
//                                         message "holds no frames" open over the dialog
#include "recorder/CChannelSettingDlg.h"
#include "recorder/ChannelTable.h"
#include "recorder/LiveMessages.h"
#include "recorder/PellumDlgResources.h"
#include "recorder/app/CControlPanelDlg.h"
#include "recorder/app/CPellumDlg.h"
#include "recorder/app/PellumProgram.h"
#include "recorder/playback/CPlaybackDlg.h"
#include "recorder/qt/CChannelWnd.h"
#include "platform/QtEventLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using recorder::app::CPellumDlg;

void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Replaces an edit's text as a user does: click into it, select all, type.
void typeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

QPushButton* buttonNamed(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

template <typename Dialog>
Dialog* openDialog() {
    return dynamic_cast<Dialog*>(QApplication::activeModalWidget());
}

// Steps run one after another, each once its condition holds; polled every 20 ms.
class Script : public QObject {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    Script(std::vector<Step> steps, QObject* parent) : QObject(parent), Steps(std::move(steps)) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Poll(); });
        timer->start(20);
    }

private:
    void Poll() {
        if (Busy || Next >= Steps.size() || !Steps[Next].ready()) return;
        Busy = true; // a step's act may run a nested loop (a click that renders)
        const size_t step = Next++;
        Steps[step].act();
        Busy = false;
    }
    std::vector<Step> Steps;
    size_t Next = 0;
    bool Busy = false;
};

void click(CPellumDlg& dialog, int id) {
    QTest::mouseClick(dialog.GetPanel().GetButton(id), Qt::LeftButton);
}

// Start All once channel 2 is connected, then ten more of its pictures (recorded). Pictures
// are counted as they pass its window on the UI thread, shown or skipped, so the count does not
// wait for the idle-priority decode thread of a busy machine.
std::vector<Script::Step> recordSteps(CPellumDlg& dialog) {
    auto passed = [&dialog] {
        const recorder::ChannelWindowModel& window = dialog.GetWindow(1).model();
        return window.GetDecodedCount() + window.GetSkippedCount();
    };
    auto startedAt = std::make_shared<uint64_t>(0);
    return {
        {[&dialog] {
             return (dialog.GetWindow(1).model().GetFlags() & recorder::CHANNEL_FLAG_CONNECTED) !=
                    0;
         },
         [&dialog, passed, startedAt] {
             *startedAt = passed();
             click(dialog, recorder::IDC_START_ALL);
         }},
        {[&dialog, passed, startedAt] {
             return dialog.GetController(1).GetRecording() && passed() >= *startedAt + 10;
         },
         [] {}},
    };
}

void run(CPellumDlg& dialog, const std::vector<std::string>& arguments) {
    const std::string mode = arguments.empty() ? "" : arguments[0];
    std::vector<Script::Step> steps;
    if (mode == "record") {
        steps = recordSteps(dialog);
        steps.push_back({[] { return true; }, [] { say("ready"); }});
    } else if (mode == "setting") {
        steps = recordSteps(dialog);
        auto settingOpen = [] { return openDialog<recorder::CChannelSettingDlg>() != nullptr; };
        auto nameTen = [](const QString& name) {
            recorder::CChannelSettingDlg* setting = openDialog<recorder::CChannelSettingDlg>();
            QTest::mouseClick(setting->TabCtrl(), Qt::LeftButton, {},
                              setting->TabCtrl()->tabRect(9).center());
            typeInto(setting->Page(9)->NameEdit(), name);
        };
        steps.push_back({[] { return true; }, [&dialog] { click(dialog, recorder::IDC_SETTING); }});
        steps.push_back({settingOpen, [nameTen] {
                             nameTen("Door");
                             QTest::mouseClick(
                                 openDialog<recorder::CChannelSettingDlg>()->OkButton(),
                                 Qt::LeftButton);
                         }});
        steps.push_back({[&dialog] {
                             return !QApplication::activeModalWidget() &&
                                    dialog.GetController(1).IsStarted();
                         },
                         [&dialog] { click(dialog, recorder::IDC_SETTING); }});
        steps.push_back({settingOpen, [nameTen] {
                             nameTen("Gate");
                             say("ready");
                         }});
    } else if (mode == "render" && arguments.size() > 1) {
        const QString output = QString::fromStdString(arguments[1]);
        auto playbackReady = [] {
            recorder::CPlaybackDlg* playback = openDialog<recorder::CPlaybackDlg>();
            return playback && playback->GetController().ArePlaybackControlsEnabled();
        };
        steps.push_back(
            {[] { return true; }, [&dialog] { click(dialog, recorder::IDC_PLAYBACK); }});
        steps.push_back({playbackReady, [output] {
                             recorder::CPlaybackDlg* playback =
                                 openDialog<recorder::CPlaybackDlg>();
                             typeInto(playback->findChild<QLineEdit*>(), output);
                             // Polled apart: the click below returns only once the render ended.
                             auto* watch = new QTimer(playback);
                             QObject::connect(watch, &QTimer::timeout, watch, [playback, watch] {
                                 if (!playback->GetController().GetRenderer().IsRendering()) return;
                                 say("ready");
                                 watch->stop();
                             });
                             watch->start(10);
                             QTest::mouseClick(buttonNamed(playback, "Render Now"), Qt::LeftButton);
                         }});
    } else if (mode == "empty") {
        steps.push_back(
            {[] { return true; }, [&dialog] { click(dialog, recorder::IDC_PLAYBACK); }});
        steps.push_back(
            {[] { return openDialog<QMessageBox>() != nullptr; }, [] { say("ready"); }});
    } else {
        say("unknown mode");
        dialog.reject();
        return;
    }
    new Script(std::move(steps), &dialog);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    platform::QtEventLoop loop;
    recorder::app::PellumProgram program(loop, recorder::g_ChannelTable());
    program.onDialogShown = [&](CPellumDlg& dialog) { run(dialog, arguments); };
    const int code = program.Run();
    say("ended");
    return code;
}
