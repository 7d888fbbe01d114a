// The main window with the generated skin on the offscreen platform: it takes the skin's
// size, and its pictures stopped and playing a 2 x 2 split are saved as artefacts of the
// build (artifacts/ in the build folder). Input comes as a user gives it: mouse and keys sent
// to the window (UserInput.h), which Qt delivers to the widget under the point.
#include <filesystem>
#include <functional>
#include <optional>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <platform/QtEventLoop.h>
#include <player/FrameSourceFactory.h>

#include "KrmMainWindow.h"
#include <playertest/PlayerTestSupport.h>
#include "QtSetupDialog.h"
#include "SkinButtonPoint.h"
#include "UserInput.h"

namespace {

namespace fs = std::filesystem;

void save(const QImage& image, const char* name) {
    fs::create_directories(PLAYER_ARTIFACT_DIR);
    EXPECT_TRUE(image.save(QString::fromUtf8(PLAYER_ARTIFACT_DIR) + "/" + name)) << name;
}

QPoint centreOf(const skin::ControlRect& r) {
    return QPoint(r.Left + r.Width / 2, r.Top + r.Height / 2);
}

// Share of the pixels of a rectangle that are not black.
double litShare(const QImage& image, const QRect& rect) {
    int lit = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 3)
        for (int x = rect.left(); x <= rect.right(); x += 3, ++all)
            lit += qGray(image.pixel(x, y)) > 24;
    return all ? double(lit) / all : 0;
}

// The window over a form with the program's readers; the play thread is run by hand.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        makeForm();
        window = std::make_unique<KrmMainWindow>(*form);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void makeForm() {
        fs::copy(PLAYER_SKIN_DIR, program.file("icon"), fs::copy_options::recursive);
        // An own copy: other tests may hold the build's sample open meanwhile.
        fs::copy_file(PLAYER_SAMPLE_DVR, program.file("sample.dvr"));
        services.ExeFolder = program.str();
        services.Factory = player::MakeRecordingReader();
        services.Clock = &clock;
        services.StartPlayThread = false;
        services.Setup = &setup;
        form = std::make_unique<player::TKRMMainForm>(loop, std::move(services));
        player::KRMMainForm = form.get();
        form->Screen = {1920, 1080, 2, 40, 1920, 1040};
        form->FormCreate();
    }
    void TearDown() override {
        EXPECT_EQ(form->UiCallsUnderSourceLock.load(), 0);
        window.reset();
        form->FormClose();
        form->FormDestroy();
        player::KRMMainForm = nullptr;
    }
    void cycles(int count) {
        for (int i = 0; i < count; ++i) form->Thread().RunCycle(std::stop_token());
        QApplication::processEvents();
    }
    void click(int entry) { user_input::click(window.get(), buttonCentre(*form, entry)); }

    player_test::TempFolder program;
    platform::QtEventLoop loop;
    player_test::FakePlayClock clock;
    QtSetupDialog setup{nullptr};
    player::FormServices services;
    std::unique_ptr<player::TKRMMainForm> form;
    std::unique_ptr<KrmMainWindow> window;
};

TEST_F(MainWindow, ShowsTheSkinStoppedAndPlayingASplit) {
    ASSERT_TRUE(form->SkinClientSize);
    EXPECT_EQ(window->width(), form->SkinClientSize->Width);
    EXPECT_EQ(window->height(), form->SkinClientSize->Height);

    QApplication::processEvents();
    const QImage stopped = window->grab().toImage();
    save(stopped, "vistrel-stopped.png");
    EXPECT_LT(litShare(stopped, window->videoRect().adjusted(8, 8, -8, -8)), 0.05);

    ASSERT_TRUE(form->OpenRecording(program.file("sample.dvr")));
    click(skin::kEntry4Division);
    EXPECT_EQ(form->SplitSide.load(), 2);
    cycles(24); // the posted captions and the bar
    const QImage playing = window->grab().toImage();
    save(playing, "vistrel-playing-4split.png");
    EXPECT_GT(litShare(playing, window->videoRect().adjusted(8, 8, -8, -8)), 0.3);
}

// Calls a function before each paint event of the object it watches.
class BeforePaint final : public QObject {
public:
    explicit BeforePaint(std::function<void()> call) : call_(std::move(call)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) call_();
        return false;
    }

private:
    std::function<void()> call_;
};

class MainWindowStart : public MainWindow {
protected:
    void SetUp() override { makeForm(); }
};

// The recording named on the command line opens after the window's first paint, from the main
// loop: a long search then leaves a drawn window, not a black one.
TEST_F(MainWindowStart, TheCommandLinesRecordingOpensOnceTheWindowIsDrawn) {
    form->CommandLine = "\"" + program.file("sample.dvr") + "\"";
    window = std::make_unique<KrmMainWindow>(*form);
    std::optional<uint8_t> openAtFirstPaint;
    BeforePaint watch([&] {
        if (!openAtFirstPaint) openAtFirstPaint = form->FileOpen.load();
    });
    window->installEventFilter(&watch);
    window->show();
    EXPECT_EQ(form->FileOpen.load(), 0) << "opened inside show()";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(
        user_input::waitFor([&] { return form->Playing.load() == 1; }, std::chrono::seconds(30)));
    ASSERT_TRUE(openAtFirstPaint.has_value());
    EXPECT_EQ(*openAtFirstPaint, 0);
    EXPECT_EQ(form->ActiveImageData->FileName, program.file("sample.dvr"));
    window->removeEventFilter(&watch);
}

// Qt turns the second of two quick presses into a double-click event: on a skin button it is
// a second click; on the video it keeps its own meaning (the cell's channel alone).
TEST_F(MainWindow, QuickClicksOnAButtonAreAllClicks) {
    ASSERT_TRUE(form->OpenRecording(program.file("sample.dvr")));
    const QPoint onPlus = buttonCentre(*form, skin::kEntrySpeedAdd);
    user_input::doubleClick(window.get(), onPlus);
    user_input::doubleClick(window.get(), onPlus);
    EXPECT_EQ(form->StaticTextSpeed.Caption, "32X"); // four steps from 1X

    cycles(24); // channels report video
    const QRect video = window->videoRect();
    user_input::doubleClick(
        window.get(), QPoint(video.left() + video.width() / 8, video.top() + video.height() / 8));
    EXPECT_EQ(form->SplitSide.load(), 1);
    EXPECT_EQ(form->SingleChannel.load(), 1);
}

TEST_F(MainWindow, KeysClickTheirButtons) {
    ASSERT_TRUE(form->OpenRecording(program.file("sample.dvr")));
    ASSERT_EQ(form->Playing.load(), 1);
    user_input::key(window.get(), Qt::Key_Space);
    EXPECT_EQ(form->Playing.load(), 0);
    user_input::key(window.get(), Qt::Key_F3);
    EXPECT_EQ(form->SplitSide.load(), 3);
    cycles(24); // the split's refill: the channels report their pictures
    ASSERT_EQ(form->ChannelTable[0].Status[2], 0) << "channel 1 has a picture";
    user_input::key(window.get(), Qt::Key_1);
    EXPECT_EQ(form->SplitSide.load(), 1);
    EXPECT_EQ(form->SingleChannel.load(), 1);
    user_input::key(window.get(), Qt::Key_Space);
    EXPECT_EQ(form->Playing.load(), 1);
    user_input::key(window.get(), Qt::Key_Plus);
    EXPECT_EQ(form->StaticTextSpeed.Caption, "4X");
    user_input::key(window.get(), Qt::Key_S);
    EXPECT_EQ(form->Playing.load(), 0);
}

// A click on a cell selects it; the mouse resting on a cell shows its channel's title.
TEST_F(MainWindow, AClickOnTheVideoSelectsTheCell) {
    ASSERT_TRUE(form->OpenRecording(program.file("sample.dvr")));
    click(skin::kEntry4Division);
    const QRect video = window->videoRect();
    user_input::click(window.get(), QPoint(video.left() + video.width() * 3 / 4,
                                           video.top() + video.height() * 3 / 4));
    EXPECT_EQ(form->SelectedCell, 4);
    EXPECT_EQ(form->ChannelTable[3].Selected, 1);
}

// The mouse resting on a skin button shows the button's hint.
TEST_F(MainWindow, TheMouseOverAButtonShowsItsHint) {
    user_input::move(window.get(), buttonCentre(*form, skin::kEntryPlay));
    EXPECT_EQ(window->toolTip(), "Play / pause");
    user_input::move(window.get(), buttonCentre(*form, skin::kEntryForwardEnd));
    EXPECT_EQ(window->toolTip(), "Last frame");
}

// A lit button goes dark however the mouse leaves it: across the skin, straight onto the video
// (which lies over PaintBoxMain), onto a placed control, off the window, or pressed and let go
// elsewhere. Its pixels are the normal skin's again.
TEST_F(MainWindow, AButtonGoesDarkWhicheverWayTheMouseLeavesIt) {
    const int entry = skin::kEntryStop;
    const QPoint onButton = buttonCentre(*form, entry);
    const auto& button = form->Skin.Buttons[size_t(entry)];
    const QRect area(
        int(button.Left * form->Skin.ScaleX) + 2, int(button.Top * form->Skin.ScaleY) + 2,
        int(button.Width * form->Skin.ScaleX) - 4, int(button.Height * form->Skin.ScaleY) - 4);
    QApplication::processEvents();
    const QImage dark = window->grab(area).toImage();
    const QRect video = window->videoRect();
    QWindow* handle = window->windowHandle();
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"across the skin", [&] { user_input::move(window.get(), QPoint(4, 4)); }},
        {"straight onto the video",
         [&] { user_input::move(window.get(), QPoint(video.left() + 3, video.center().y())); }},
        {"onto the info memo",
         [&] {
             user_input::move(window.get(), QPoint(form->ControlsLayout.MemoInfo.Left + 5,
                                                   form->ControlsLayout.MemoInfo.Top + 5));
         }},
        {"off the window (the window system tells only the leave)",
         [&] {
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(handle, &leave);
         }},
        {"pressed, then let go on the video",
         [&] {
             user_input::press(window.get(), onButton);
             user_input::move(window.get(), video.center());
             user_input::release(window.get(), video.center());
         }},
        {"pressed, then let go on the skin",
         [&] {
             user_input::press(window.get(), onButton);
             user_input::move(window.get(), QPoint(4, 4));
             user_input::release(window.get(), QPoint(4, 4));
         }},
    };
    ASSERT_GT(form->ControlsLayout.MemoInfo.Width, 10) << "the skin places the memo";
    for (const Way& way : ways) {
        // From elsewhere on the skin: Qt drops a move to where the pointer already is.
        user_input::move(window.get(), QPoint(4, 4));
        user_input::move(window.get(), onButton);
        ASSERT_EQ(form->Skin.LookOf(entry), skin::ButtonLook::Hover) << way.name;
        QApplication::processEvents();
        ASSERT_NE(window->grab(area).toImage(), dark) << way.name << ": lit on the screen";
        way.leave();
        QApplication::processEvents();
        EXPECT_EQ(form->Skin.LookOf(entry), skin::ButtonLook::Normal) << way.name;
        EXPECT_EQ(window->grab(area).toImage(), dark) << way.name << ": dark on the screen";
    }
}

// The type caption's double click runs the setup dialog; its choice shows at once.
TEST_F(MainWindow, DoubleClickingTheTypeCaptionRunsTheSetup) {
    ASSERT_TRUE(form->OpenRecording(program.file("sample.dvr")));
    const QPoint onType = centreOf(form->ControlsLayout.StaticTextType);
    ASSERT_NE(dynamic_cast<QLabel*>(window->childAt(onType)), nullptr)
        << "the caption lies under the point";
    user_input::UserScript script;
    script.then(
        "the setup dialog", [] { return QApplication::activeModalWidget() != nullptr; },
        [] {
            QWidget* dialog = QApplication::activeModalWidget();
            for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
                if (radio->text() == "PAL") user_input::clickBox(radio);
            user_input::key(dialog, Qt::Key_Escape); // the dialog has only its close box
        });
    script.start();
    user_input::doubleClick(window.get(), onType);
    EXPECT_TRUE(script.done()) << "waiting for " << script.waitingFor();
    EXPECT_EQ(form->VideoFormat, 2);
    EXPECT_EQ(form->StaticTextType.Caption, "PAL");
    EXPECT_EQ(form->ActiveImageData->VideoFormat, 2);
    QApplication::processEvents();
    EXPECT_EQ(dynamic_cast<QLabel*>(window->childAt(onType))->text(), "PAL");
}

// The skin outside the buttons drags the window.
TEST_F(MainWindow, ADragOnTheSkinMovesTheWindow) {
    const QPoint from(4, 4);
    user_input::press(window.get(), from);
    ASSERT_EQ(form->Skin.WindowDrag, 1) << "no button at the corner";
    const QPoint before = window->pos();
    user_input::move(window.get(), from + QPoint(30, 20));
    // The window moved under the mouse: it is released where it was pressed in the window.
    user_input::release(window.get(), from);
    QApplication::processEvents();
    EXPECT_EQ(window->pos(), before + QPoint(30, 20));
    EXPECT_EQ(form->Skin.WindowDrag, 0);
}

// The right button on the video: "Switch to Fullscreen", then "Switch to Menu" back to where
// the window was.
TEST_F(MainWindow, TheVideosMenuSwitchesToFullScreenAndBack) {
    window->setGeometry(37, 41, 900, 700);
    QApplication::processEvents();
    const QRect before = window->geometry();
    auto chooseFromMenu = [&](const QString& item) {
        user_input::UserScript script;
        script.then(
            "the menu",
            [] { return dynamic_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            [item] {
                auto* menu = dynamic_cast<QMenu*>(QApplication::activePopupWidget());
                for (QAction* action : menu->actions())
                    if (action->text() == item)
                        user_input::click(menu, menu->actionGeometry(action).center());
            });
        script.start();
        const QRect video = window->videoRect();
        user_input::click(window.get(), video.center(), Qt::RightButton);
        EXPECT_TRUE(user_input::waitFor([&] { return script.done(); }, std::chrono::seconds(10)))
            << item.toStdString();
        QApplication::processEvents();
    };
    chooseFromMenu("Switch to Fullscreen");
    EXPECT_TRUE(form->Skin.FullScreenOn);
    EXPECT_EQ(window->geometry(), window->screen()->geometry());
    chooseFromMenu("Switch to Menu");
    EXPECT_FALSE(form->Skin.FullScreenOn);
    EXPECT_EQ(window->geometry(), before);
}

} // namespace
