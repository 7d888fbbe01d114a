// The main window with the generated skin on the offscreen platform: it takes the skin's
// size, and its pictures stopped and playing a 2 x 2 split are saved as artefacts of the
// build (artifacts/ in the build folder).
#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

#include <platform/QtEventLoop.h>
#include <player/FrameSourceFactory.h>

#include "KrmMainWindow.h"
#include "PlayerTestSupport.h"

namespace {

namespace fs = std::filesystem;

void save(const QImage& image, const char* name) {
    fs::create_directories(PLAYER_ARTIFACT_DIR);
    EXPECT_TRUE(image.save(QString::fromUtf8(PLAYER_ARTIFACT_DIR) + "/" + name)) << name;
}

// Share of the pixels of a rectangle that are not black.
double litShare(const QImage& image, const QRect& rect) {
    int lit = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 3)
        for (int x = rect.left(); x <= rect.right(); x += 3, ++all)
            lit += qGray(image.pixel(x, y)) > 24;
    return all ? double(lit) / all : 0;
}

TEST(MainWindow, ShowsTheSkinStoppedAndPlayingASplit) {
    player_test::TempFolder program;
    fs::copy(PLAYER_SKIN_DIR, program.file("icon"), fs::copy_options::recursive);
    platform::QtEventLoop loop;
    player_test::FakePlayClock clock;
    player::FormServices services;
    services.ExeFolder = program.str();
    services.Factory = player::MakeRecordingReader();
    services.Clock = &clock;
    services.StartPlayThread = false;
    player::TKRMMainForm form(loop, std::move(services));
    player::KRMMainForm = &form;
    form.Screen = {1920, 1080, 2, 40, 1920, 1040};
    form.FormCreate();
    ASSERT_TRUE(form.SkinClientSize);
    KrmMainWindow window(form);
    window.show();
    EXPECT_EQ(window.width(), form.SkinClientSize->Width);
    EXPECT_EQ(window.height(), form.SkinClientSize->Height);

    QApplication::processEvents();
    const QImage stopped = window.grab().toImage();
    save(stopped, "vistrel-stopped.png");
    EXPECT_LT(litShare(stopped, window.videoRect().adjusted(8, 8, -8, -8)), 0.05);

    ASSERT_TRUE(form.OpenRecording(PLAYER_SAMPLE_DVR));
    form.Division4Click();
    for (int i = 0; i < 24; ++i) form.Thread().RunCycle(std::stop_token());
    QApplication::processEvents();  // the posted captions and the bar
    const QImage playing = window.grab().toImage();
    save(playing, "vistrel-playing-4split.png");
    EXPECT_GT(litShare(playing, window.videoRect().adjusted(8, 8, -8, -8)), 0.3);

    form.FormClose();
    form.FormDestroy();
    player::KRMMainForm = nullptr;
}

// Qt turns the second of two quick presses into a double-click event: on a skin button it is
// a second click; on the video it keeps its own meaning (the cell's channel alone).
TEST(MainWindow, QuickClicksOnAButtonAreAllClicks) {
    player_test::TempFolder program;
    fs::copy(PLAYER_SKIN_DIR, program.file("icon"), fs::copy_options::recursive);
    // An own copy: other tests may hold the build's sample open meanwhile.
    fs::copy_file(PLAYER_SAMPLE_DVR, program.file("sample.dvr"));
    platform::QtEventLoop loop;
    player_test::FakePlayClock clock;
    player::FormServices services;
    services.ExeFolder = program.str();
    services.Factory = player::MakeRecordingReader();
    services.Clock = &clock;
    services.StartPlayThread = false;
    player::TKRMMainForm form(loop, std::move(services));
    player::KRMMainForm = &form;
    form.Screen = {1920, 1080, 2, 40, 1920, 1040};
    form.FormCreate();
    KrmMainWindow window(form);
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.OpenRecording(program.file("sample.dvr")));

    auto send = [&](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    auto twoQuickClicks = [&](QPointF at) {
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
        send(QEvent::MouseButtonDblClick, at);
        send(QEvent::MouseButtonRelease, at);
    };
    const auto& plus = form.Skin.Buttons[skin::kEntrySpeedAdd];
    const QPointF onPlus((plus.Left + plus.Right) / 2.0 * form.Skin.ScaleX,
                         (plus.Top + plus.Bottom) / 2.0 * form.Skin.ScaleY);
    twoQuickClicks(onPlus);
    twoQuickClicks(onPlus);
    EXPECT_EQ(form.StaticTextSpeed.Caption, "32X");  // four steps from 1X

    for (int i = 0; i < 24; ++i) form.Thread().RunCycle(std::stop_token());  // channels report video
    const QRect video = window.videoRect();
    twoQuickClicks(QPointF(video.left() + video.width() / 8.0, video.top() + video.height() / 8.0));
    EXPECT_EQ(form.SplitSide.load(), 1);
    EXPECT_EQ(form.SingleChannel.load(), 1);

    form.FormClose();
    form.FormDestroy();
    player::KRMMainForm = nullptr;
}

} // namespace
