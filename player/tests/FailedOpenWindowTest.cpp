// A recording that fails to open, opened as a user does it while another plays: OPEN clicked,
// the file chosen with Browse, Open clicked. FILE INFO and the progress bar then show what is
// open, never the recording before it; a screenshot is saved with the build's artefacts.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <platform/QtEventLoop.h>
#include <platform/ScriptedFileChooser.h>
#include <platform/ScriptedMessageBox.h>
#include <player/FrameSourceFactory.h>

#include "KrmMainWindow.h"
#include "OpenFileWindow.h"
#include "QtOpenFileDialog.h"
#include "SkinButtonPoint.h"
#include "UserInput.h"
#include <playertest/PlayerTestSupport.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FailedOpen : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(PLAYER_SKIN_DIR, program.file("icon"), fs::copy_options::recursive);
        fs::copy_file(PLAYER_SAMPLE_DVR, recordings.file("sample.dvr"));
        services.ExeFolder = program.str();
        services.Factory = player::MakeRecordingReader();
        services.Clock = &clock;
        services.StartPlayThread = false;
        services.MessageBox = &messages;
        services.OpenFileList = &openFileDialog;
        form = std::make_unique<player::TKRMMainForm>(loop, std::move(services));
        openFileDialog.SetProber(form.get());
        player::KRMMainForm = form.get();
        form->Screen = {1920, 1080, 2, 40, 1920, 1040};
        form->FormCreate();
        form->CommandLine = "\"" + recordings.file("sample.dvr") + "\"";
        window = std::make_unique<KrmMainWindow>(*form);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The command line's recording opens once the window is drawn.
        ASSERT_TRUE(user_input::waitFor([this] { return form->Playing.load() == 1; },
                                        std::chrono::seconds(30)));
        memo = window->findChild<QPlainTextEdit*>();
        ASSERT_NE(memo, nullptr);
        ASSERT_TRUE(memo->isVisible()) << "the skin places FILE INFO";
    }
    void TearDown() override {
        EXPECT_EQ(form->UiCallsUnderSourceLock.load(), 0);
        window.reset();
        form->FormClose();
        form->FormDestroy();
        player::KRMMainForm = nullptr;
    }

    // OPEN, Browse (the file dialog answers `path`), then Open once the list shows the file.
    void openThroughTheList(const std::string& path) {
        chooser.setNextPath(path);
        user_input::UserScript script;
        script.then(
            "the open-file list",
            [] { return user_input::modalOnTop<OpenFileWindow>() != nullptr; },
            [] { user_input::click(user_input::modalOnTop<OpenFileWindow>()->browseButton()); });
        script.then(
            "the list showing the file",
            [] {
                OpenFileWindow* list = user_input::modalOnTop<OpenFileWindow>();
                return list != nullptr && list->grid()->rowCount() > 0;
            },
            [] {
                OpenFileWindow* list = user_input::modalOnTop<OpenFileWindow>();
                for (QPushButton* button : list->findChildren<QPushButton*>())
                    if (button->text() == "Open") user_input::click(button);
            });
        script.start();
        user_input::click(window.get(), buttonCentre(*form, skin::kEntryLoadFile));
        EXPECT_TRUE(script.done()) << "waiting for " << script.waitingFor();
        QApplication::processEvents();
    }

    player_test::TempFolder program;
    player_test::TempFolder recordings;
    platform::QtEventLoop loop;
    player_test::FakePlayClock clock;
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser chooser;
    QtOpenFileDialog openFileDialog{nullptr, chooser};
    player::FormServices services;
    std::unique_ptr<player::TKRMMainForm> form;
    std::unique_ptr<KrmMainWindow> window;
    QPlainTextEdit* memo = nullptr;
};

// An empty ".dvr" opens but has no start time: it is what is open, and nothing of it is known.
TEST_F(FailedOpen, AnEmptyRecordingLeavesFileInfoEmpty) {
    ASSERT_TRUE(memo->toPlainText().contains("sample.dvr")) << memo->toPlainText().toStdString();
    recordings.touch("empty.dvr", 0);
    openThroughTheList(recordings.file("empty.dvr"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Get Start time fault!!");
    EXPECT_EQ(form->FileOpen.load(), 1);
    EXPECT_EQ(memo->toPlainText(), "");
    // The pointer went on into the dialogs: OPEN is not left lit.
    EXPECT_EQ(form->Skin.LookOf(skin::kEntryLoadFile), skin::ButtonLook::Normal);
    fs::create_directories(PLAYER_ARTIFACT_DIR);
    EXPECT_TRUE(window->grab().toImage().save(QString::fromUtf8(PLAYER_ARTIFACT_DIR) +
                                              "/vistrel-failed-open.png"));
}

// The bar showed where the recording before it played; after a failed open it shows no place:
// neither for a file the reader refuses (another player holds it) nor for an empty one.
TEST_F(FailedOpen, TheProgressBarShowsNoPlaceAfterIt) {
    struct Case {
        const char* name;
        bool held;
    };
    for (const Case c : {Case{"held.dvr", true}, Case{"empty.dvr", false}}) {
        form->HaltPlayback(); // as every caller of OpenRecording does
        ASSERT_TRUE(form->OpenRecording(recordings.file("sample.dvr"))) << c.name;
        for (int i = 0; i < 40; ++i) form->Thread().RunCycle(std::stop_token());
        QApplication::processEvents();
        auto* bar = window->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_GT(bar->value(), 0)
            << c.name << ": the sample played on " << form->ProgressBarTime.Position << " "
            << form->ActiveImageData->FilePos << " " << form->Playing.load() << " "
            << form->ProgressBarTime.Max;
        recordings.touch(c.name, c.held ? 4096 : 0);
        const int other = ::open(recordings.file(c.name).c_str(), O_RDONLY);
        ASSERT_GE(other, 0);
        if (c.held) {
            ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        }
        openThroughTheList(recordings.file(c.name));
        ::close(other);
        EXPECT_EQ(form->FileOpen.load(), c.held ? 0 : 1) << c.name;
        EXPECT_EQ(bar->value(), 0) << c.name;
        messages.shown.clear();
    }
}

// A recording that opens after a failed one shows its own name and times again.
TEST_F(FailedOpen, TheNextGoodRecordingShowsItsInfo) {
    recordings.touch("empty.dvr", 0);
    openThroughTheList(recordings.file("empty.dvr"));
    ASSERT_EQ(memo->toPlainText(), "");
    fs::copy_file(PLAYER_SAMPLE_DVR, recordings.file("again.dvr"));
    openThroughTheList(recordings.file("again.dvr"));
    EXPECT_TRUE(memo->toPlainText().startsWith(
        QString::fromStdString("=====File Name:=====\n" + recordings.file("again.dvr"))))
        << memo->toPlainText().toStdString();
    EXPECT_TRUE(memo->toPlainText().contains("=====End Time:====="));
}

} // namespace
