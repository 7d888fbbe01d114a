#include "recorder/playback/CPlaybackDlg.h"

#include "PlaybackFixtures.h"
#include "TempDir.h"
#include "platform/FakeEventLoop.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedMessageBox.h"
#include "recorder/PellumTexts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

using namespace recorder;
using namespace recorder::test;

namespace {

std::vector<uint8_t> cameraPicture(int width, int height, unsigned seed) {
    jpegtest::EncodeOptions options = jpegtest::Layout(width, height, 3);
    options.camera = true;
    options.seed = seed;
    return jpegtest::EncodeJpeg(options);
}

QPushButton* buttonNamed(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

struct DialogRig {
    explicit DialogRig(int frames = 6) {
        for (size_t i = 0; i < channels.size(); ++i)
            setFieldText(channels[i].Name, "cam" + std::to_string(i + 1));
        setFieldText(channels[2].Name, "Gate");
        setFieldText(channels[2].FilePath, dir.file("chl03.dbt"));
        for (int n = 0; n < frames; ++n) pictures.push_back(cameraPicture(352, 288, unsigned(n + 1)));
        EXPECT_TRUE(writeRecording(dir.file("chl03.dbt"), pictures));
        dialog = std::make_unique<CPlaybackDlg>(nullptr, channels, loop, &files, &messages);
        dialog->SetChannel(2);
        dialog->OnInitDialog();
        dialog->show();
        QApplication::processEvents();
    }
    TempDir dir;
    std::vector<std::vector<uint8_t>> pictures;
    std::array<CHANNEL_INFO, kChannelCount> channels{};
    platform::FakeEventLoop loop;
    platform::ScriptedFileChooser files;
    platform::ScriptedMessageBox messages;
    std::unique_ptr<CPlaybackDlg> dialog;
};

} // namespace

TEST(CPlaybackDlg, ShowsTheRecordedPictureAndTheControlsFollowTheModel) {
    DialogRig rig;
    QSlider* slider = rig.dialog->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 5);
    EXPECT_TRUE(buttonNamed(*rig.dialog, "Render Now")->isEnabled());
    EXPECT_EQ(rig.dialog->windowTitle(), "Playback");

    buttonNamed(*rig.dialog, "Next")->click();
    buttonNamed(*rig.dialog, "Next")->click();
    EXPECT_EQ(slider->value(), 2);
    buttonNamed(*rig.dialog, "SelStart")->click();
    slider->setValue(4); // as a drag does
    EXPECT_EQ(rig.dialog->GetController().GetSlider().pos, 4);
    buttonNamed(*rig.dialog, "SelEnd")->click();
    EXPECT_EQ(rig.dialog->GetController().GetSelection(), std::make_pair(2, 4));
    buttonNamed(*rig.dialog, "Play")->click();
    rig.loop.advanceBy(33);
    EXPECT_EQ(slider->value(), 5);
    buttonNamed(*rig.dialog, "Pause")->click();

    const QImage shot = rig.dialog->grab().toImage();
    std::filesystem::create_directories(PELLUM_ARTIFACT_DIR);
    shot.save(QString(PELLUM_ARTIFACT_DIR) + "/pellum_playback_dialog.png");
    // The image window shows the picture, not black.
    const QRect image = rig.dialog->GetImage().geometry();
    int lit = 0;
    for (int x = image.left() + 10; x < image.right() - 10; x += 7)
        for (int y = image.top() + 30; y < image.bottom() - 10; y += 7)
            lit += qGray(shot.pixel(x, y)) > 40;
    EXPECT_GT(lit, 100);
}

TEST(CPlaybackDlg, OtherFileCancelledDisablesPlayback) {
    DialogRig rig;
    rig.files.setNextCancel();
    rig.dialog->GetController().OnSelchangeChannel(PlaybackController::kOtherFileEntry);
    QApplication::processEvents();
    for (const char* name : {"Stop", "Play", "Pause", "Prev", "Next", "Render Now"})
        EXPECT_FALSE(buttonNamed(*rig.dialog, name)->isEnabled()) << name;
    EXPECT_FALSE(rig.dialog->findChild<QSlider*>()->isEnabled());
    EXPECT_TRUE(buttonNamed(*rig.dialog, "Close")->isEnabled());
}

TEST(CPlaybackDlg, EscapeEndsARenderAndClosingWaitsForIt) {
    DialogRig rig;
    rig.dialog->GetController().SetOutputText(rig.dir.file("out.avi"));
    QCoreApplication::postEvent(rig.dialog.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    buttonNamed(*rig.dialog, "Render Now")->click();
    EXPECT_TRUE(rig.dialog->isVisible()) << "Escape ended the render, not the dialog";
    EXPECT_TRUE(buttonNamed(*rig.dialog, "Play")->isEnabled());
    const auto written = readBytes(rig.dir.file("out.avi"));
    EXPECT_FALSE(written.empty());

    QCoreApplication::postEvent(rig.dialog.get(), new QCloseEvent());
    buttonNamed(*rig.dialog, "Render Now")->click();
    EXPECT_FALSE(rig.dialog->isVisible()) << "closed once the render ended";
    EXPECT_EQ(rig.dialog->result(), QDialog::Rejected);
}

// "Render Now" with a typed output that is another channel's recording (by its name, a
// symbolic link or a hard link to it): refused, the recording untouched. Another existing
// file is replaced only after the question is answered Yes.
TEST(CPlaybackDlg, RenderNowNeverReplacesARecordingAndAsksBeforeReplacingAFile) {
    DialogRig rig;
    std::filesystem::create_directories(rig.dir.file("rec"));
    setFieldText(rig.channels[5].FilePath, rig.dir.file("rec/victim.dbt"));
    ASSERT_TRUE(writeRecording(rig.dir.file("rec/victim.dbt"), {rig.pictures[0]}));
    const std::vector<uint8_t> victim = readBytes(rig.dir.file("rec/victim.dbt"));
    std::filesystem::create_symlink("rec/victim.dbt", rig.dir.file("link.avi"));
    std::filesystem::create_hard_link(rig.dir.file("rec/victim.dbt"), rig.dir.file("second.avi"));
    { std::ofstream(rig.dir.file("old.avi")) << "old"; }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(rig.dir.file(""));
    QLineEdit* edit = rig.dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    auto renderTo = [&](const QString& typed) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        QTest::mouseClick(buttonNamed(*rig.dialog, "Render Now"), Qt::LeftButton);
    };
    for (const char* typed : {"rec/victim.dbt", "link.avi", "second.avi"}) {
        rig.messages.shown.clear();
        renderTo(typed);
        ASSERT_EQ(rig.messages.shown.size(), 1u) << typed;
        EXPECT_EQ(rig.messages.shown[0].text, texts::outputIsRecording(typed));
        EXPECT_EQ(readBytes(rig.dir.file("rec/victim.dbt")), victim) << typed;
        EXPECT_TRUE(std::filesystem::is_symlink(rig.dir.file("link.avi")));
    }
    rig.messages.shown.clear();
    rig.messages.setNextAnswer(platform::IDNO);
    renderTo("old.avi");
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, "old.avi already exists.\nDo you want to replace it?");
    EXPECT_EQ(rig.messages.shown[0].style & platform::MB_TYPEMASK, platform::MB_YESNO);
    EXPECT_EQ(readBytes(rig.dir.file("old.avi")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    rig.messages.setNextAnswer(platform::IDYES);
    renderTo("old.avi");
    EXPECT_GT(readBytes(rig.dir.file("old.avi")).size(), 1000u);
    EXPECT_TRUE(buttonNamed(*rig.dialog, "Render Now")->isEnabled());
    std::filesystem::current_path(before);
}
