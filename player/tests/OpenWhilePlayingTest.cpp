// Opening a recording while another plays, the way a user does it: the real main window, the
// real play thread and readers, the OPEN button clicked, Browse clicked, the path typed into the
// file dialog, Open clicked, all as input events. A window that freezes ends the test through
// its watchdog.
#include <filesystem>
#include <fstream>

#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <platform/QtEventLoop.h>
#include <platform/QtFileChooser.h>
#include <platform/ScriptedMessageBox.h>
#include <player/FrameSourceFactory.h>

#include "KrmMainWindow.h"
#include "OpenFileWindow.h"
#include <playertest/PlayerTestSupport.h>
#include "QtOpenFileDialog.h"
#include "RecordingGenerator.h"
#include "SkinButtonPoint.h"
#include "UserInput.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(OpenWhilePlaying, ASmallerRecordingOpensThroughTheDialogWhileALargerOnePlays) {
    user_input::Watchdog watchdog(120s, "the window froze opening the smaller recording");
    player_test::TempFolder program;
    fs::copy(PLAYER_SKIN_DIR, program.file("icon"), fs::copy_options::recursive);
    player_test::TempFolder recordings;
    fs::copy_file(PLAYER_SAMPLE_DVR, recordings.file("large.dvr"));
    {
        // As `zunder_make_dvr -n 10 -c 1` makes it: well under the first 64 KiB mark.
        zunder::enc::RecordingSpec spec;
        spec.frames = 10;
        spec.channels = {0};
        spec.start = {2024, 5, 6, 7, 8, 9};
        std::ofstream out(recordings.file("small.dvr"), std::ios::binary);
        ASSERT_TRUE(zunder::enc::writeTestRecording(out, spec));
    }
    ASSERT_LT(fs::file_size(recordings.file("small.dvr")), 65536u);

    platform::QtEventLoop loop;
    platform::ScriptedMessageBox messages;
    platform::QtFileChooser chooser;
    QtOpenFileDialog openFileDialog(nullptr, chooser);
    player::FormServices services;
    services.ExeFolder = program.str();
    services.Factory = player::MakeRecordingReader();
    services.MessageBox = &messages;
    services.OpenFileList = &openFileDialog;
    player::TKRMMainForm form(loop, std::move(services));
    openFileDialog.SetProber(&form);
    player::KRMMainForm = &form;
    form.Screen = {1920, 1080, 2, 40, 1920, 1040};
    form.FormCreate();
    form.CommandLine = "\"" + recordings.file("large.dvr") + "\"";
    KrmMainWindow window(form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The command line's recording opens once the window is drawn.
    ASSERT_TRUE(user_input::waitFor([&] { return form.Playing.load() == 1; }, 30s));

    // Faster, until the progress bar stands beyond the whole range of the smaller recording.
    for (int i = 0; i < 5; ++i) user_input::key(&window, Qt::Key_Plus);
    QProgressBar* progress = window.findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(user_input::waitFor([&] { return progress->value() >= 3; }, 60s))
        << "the larger recording did not play on";
    ASSERT_EQ(form.Playing.load(), 1);

    user_input::UserScript script;
    script.then(
        "the open-file list", [] { return user_input::modalOnTop<OpenFileWindow>() != nullptr; },
        [] { user_input::click(user_input::modalOnTop<OpenFileWindow>()->browseButton()); });
    script.then(
        "the file dialog", [] { return user_input::modalOnTop<QFileDialog>() != nullptr; },
        [&] {
            QFileDialog* dialog = user_input::modalOnTop<QFileDialog>();
            user_input::type(dialog, QString::fromStdString(recordings.file("small.dvr")));
            user_input::key(dialog, Qt::Key_Return);
        });
    // A user clicks Open once the list shows the chosen file: the file dialog's loop may still be
    // winding down while the list is already on top again.
    const auto showsSmallFile = [] {
        OpenFileWindow* dialog = user_input::modalOnTop<OpenFileWindow>();
        if (dialog == nullptr) return false;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().endsWith("small.dvr")) return true;
        return false;
    };
    script.then("the open-file list showing small.dvr", showsSmallFile, [] {
        OpenFileWindow* dialog = user_input::modalOnTop<OpenFileWindow>();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Open") user_input::click(button);
    });
    script.start();
    user_input::click(&window, buttonCentre(form, skin::kEntryLoadFile));
    EXPECT_TRUE(script.done()) << "waiting for " << script.waitingFor();

    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    {
        std::lock_guard sourceLock(form.FrameSourceMutex);
        EXPECT_EQ(form.ActiveImageData->FileName, recordings.file("small.dvr"));
    }
    EXPECT_EQ(form.ProgressBarTime.Max, 1);
    // The window goes on: it paints, and the smaller recording plays to its end and stops.
    EXPECT_TRUE(user_input::waitFor([&] { return form.Playing.load() == 0; }, 30s));
    window.repaint();
    EXPECT_EQ(form.UiCallsUnderSourceLock.load(), 0);
    window.close();
    form.FormDestroy();
    player::KRMMainForm = nullptr;
}

} // namespace
