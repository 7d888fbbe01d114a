#include "recorder/playback/CPlaybackDlg.h"

#include <recordertest/PlaybackFixtures.h>
#include <recordertest/TempDir.h>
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
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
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

// A click of the mouse on the button.
void press(QWidget& dialog, const QString& text) {
    QPushButton* button = buttonNamed(dialog, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// What QSlider::initStyleOption fills in, for a slider at `position`.
QStyleOptionSlider sliderOption(const QSlider& slider, int position) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider.orientation();
    option.maximum = slider.maximum();
    option.minimum = slider.minimum();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.upsideDown = slider.invertedAppearance();
    option.direction = slider.layoutDirection();
    option.sliderPosition = position;
    option.sliderValue = position;
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    if (slider.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return option;
}

// Drags the slider's handle with the mouse to where the handle of `position` would be.
void dragSlider(QSlider& slider, int position) {
    auto handleAt = [&](int at) {
        const QStyleOptionSlider option = sliderOption(slider, at);
        return slider.style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider)
            .center();
    };
    const QPoint from = handleAt(slider.sliderPosition());
    const QPoint to = handleAt(position);
    QTest::mousePress(&slider, Qt::LeftButton, {}, from);
    QTest::mouseMove(&slider, (from + to) / 2);
    QTest::mouseMove(&slider, to);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, to);
}

struct DialogRig {
    // `box`: the message boxes, when not `messages`.
    explicit DialogRig(int frames = 6, platform::MessageBoxService* box = nullptr) {
        for (size_t i = 0; i < channels.size(); ++i)
            setFieldText(channels[i].Name, "cam" + std::to_string(i + 1));
        setFieldText(channels[2].Name, "Gate");
        setFieldText(channels[2].FilePath, dir.file("chl03.dbt"));
        for (int n = 0; n < frames; ++n)
            pictures.push_back(cameraPicture(352, 288, unsigned(n + 1)));
        EXPECT_TRUE(writeRecording(dir.file("chl03.dbt"), pictures));
        dialog =
            std::make_unique<CPlaybackDlg>(nullptr, channels, loop, &files, box ? box : &messages);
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

    press(*rig.dialog, "Next");
    press(*rig.dialog, "Next");
    EXPECT_EQ(slider->value(), 2);
    press(*rig.dialog, "SelStart");
    dragSlider(*slider, 4);
    EXPECT_EQ(slider->value(), 4);
    EXPECT_EQ(rig.dialog->GetController().GetSlider().pos, 4);
    press(*rig.dialog, "SelEnd");
    EXPECT_EQ(rig.dialog->GetController().GetSelection(), std::make_pair(2, 4));
    // The arrow keys move it as well.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(rig.dialog->GetController().GetSlider().pos, 3);
    press(*rig.dialog, "Play");
    rig.loop.advanceBy(33);
    rig.loop.advanceBy(33);
    EXPECT_EQ(slider->value(), 5);
    press(*rig.dialog, "Pause");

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

namespace {

// Counts the paints a widget gets: grab() paints from the state, the screen only from paints.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

// Lit pixels in the image window's picture area as its state paints it.
int litPicturePixels(CPlaybackDlg& dialog) {
    QWidget& image = dialog.GetImage();
    const QImage shot = image.grab().toImage();
    int lit = 0;
    for (int x = 10; x < image.width() - 10; x += 5)
        for (int y = 30; y < image.height() - 10; y += 5) lit += qGray(shot.pixel(x, y)) > 40;
    return lit;
}

} // namespace

// A cancelled "Other File ..." leaves what a channel whose file is missing leaves: the entry's
// name over an empty picture, no earlier channel's picture beside disabled controls.
TEST(CPlaybackDlg, OtherFileCancelledDisablesPlaybackAndShowsNoPicture) {
    DialogRig rig;
    ASSERT_GT(litPicturePixels(*rig.dialog), 100) << "channel 3's picture to begin with";
    rig.files.setNextCancel();
    PaintCounter painted(rig.dialog->GetImage());
    // "Other File ..." is the list's last entry: chosen with the keyboard.
    QComboBox* channels = rig.dialog->findChildren<QComboBox*>().at(0);
    ASSERT_EQ(channels->count(), PlaybackController::kOtherFileEntry + 1);
    QTest::keyClick(channels, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_GT(painted.paints, 0) << "the screen no longer shows channel 3's picture";
    EXPECT_EQ(rig.dialog->GetController().GetChannelEntry(), PlaybackController::kOtherFileEntry);
    EXPECT_EQ(rig.files.requests.size(), 1u);
    for (const char* name : {"Stop", "Play", "Pause", "Prev", "Next", "Render Now"})
        EXPECT_FALSE(buttonNamed(*rig.dialog, name)->isEnabled()) << name;
    EXPECT_FALSE(rig.dialog->findChild<QSlider*>()->isEnabled());
    EXPECT_TRUE(buttonNamed(*rig.dialog, "Close")->isEnabled());
    EXPECT_EQ(rig.dialog->GetImage().GetName(), "Other File");
    EXPECT_EQ(litPicturePixels(*rig.dialog), 0);

    // Channel 1's file is missing: the same empty state under its own name.
    QTest::keyClick(channels, Qt::Key_Home);
    QApplication::processEvents();
    EXPECT_EQ(rig.dialog->GetController().GetChannelEntry(), 0);
    EXPECT_EQ(rig.dialog->GetImage().GetName(), "cam1");
    EXPECT_EQ(litPicturePixels(*rig.dialog), 0);
    EXPECT_FALSE(buttonNamed(*rig.dialog, "Play")->isEnabled());
}

// Pixels of the selection's colour on the slider as it paints.
int selectionPixels(QSlider& slider) {
    const QImage shot = slider.grab().toImage();
    int marked = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) marked += shot.pixel(x, y) == qRgb(0, 0, 128);
    return marked;
}

// "Other File ..." empties the slider too, while the file is chosen and after a cancel: none of
// the earlier recording's frame range, ticks or render selection stays on the disabled slider,
// which looks as it does in a dialog that never opened a recording.
TEST(CPlaybackDlg, OtherFileCancelledEmptiesTheSlider) {
    DialogRig rig;
    QSlider* slider = rig.dialog->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    press(*rig.dialog, "Next");
    press(*rig.dialog, "SelStart");
    press(*rig.dialog, "Next");
    press(*rig.dialog, "Next");
    press(*rig.dialog, "SelEnd");
    ASSERT_EQ(rig.dialog->GetController().GetSelection(), std::make_pair(1, 3));
    EXPECT_GT(selectionPixels(*slider), 0) << "channel 3's selection to begin with";

    // A dialog opened on channel 1, whose file is missing: never a recording.
    CPlaybackDlg fresh(nullptr, rig.channels, rig.loop, &rig.files, &rig.messages);
    fresh.SetChannel(0);
    fresh.OnInitDialog();
    fresh.show();
    QApplication::processEvents();
    QSlider* neverOpened = fresh.findChild<QSlider*>();
    ASSERT_FALSE(neverOpened->isEnabled());
    const QImage empty = neverOpened->grab().toImage();
    ASSERT_NE(slider->grab().toImage(), empty) << "channel 3's ticks and selection";

    rig.files.setNextCancel();
    bool emptyWhileChoosing = false;
    rig.files.onChoose = [&](const platform::FileDialogRequest&) {
        emptyWhileChoosing = slider->maximum() == 0 && selectionPixels(*slider) == 0;
    };
    QComboBox* channels = rig.dialog->findChildren<QComboBox*>().at(0);
    QTest::keyClick(channels, Qt::Key_End);
    QApplication::processEvents();
    ASSERT_EQ(rig.dialog->GetController().GetChannelEntry(), PlaybackController::kOtherFileEntry);
    EXPECT_TRUE(emptyWhileChoosing) << "channel 3's recording is closed while a file is chosen";
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 0);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(rig.dialog->GetController().GetSelection(), std::make_pair(0, 0));
    EXPECT_EQ(selectionPixels(*slider), 0);
    EXPECT_EQ(slider->grab().toImage(), empty) << "no ticks of channel 3's frames";

    // Channel 3 again: its range, ticks and whole selection come back.
    QTest::keyClick(channels, Qt::Key_Home);
    for (int i = 0; i < 2; ++i) QTest::keyClick(channels, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(rig.dialog->GetController().GetChannelEntry(), 2);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(slider->maximum(), 5);
    EXPECT_EQ(rig.dialog->GetController().GetSelection(), std::make_pair(0, 5));
    EXPECT_GT(selectionPixels(*slider), 0);
}

namespace {

// Notes whether the dialog was on screen when a message came.
class WatchingBox final : public platform::MessageBoxService {
public:
    int show(const platform::MessageBoxRequest& request) override {
        texts.push_back(request.text);
        dialogShown.push_back(dialog && dialog->isVisible());
        if (dialog) channelEntries.push_back(dialog->findChildren<QComboBox*>().at(0)->count());
        if (dialog) QTimer::singleShot(0, dialog, [this] { dialog->reject(); });
        return platform::IDOK;
    }
    void beep(std::uint32_t) override {}
    QDialog* dialog = nullptr;
    std::vector<std::string> texts;
    std::vector<bool> dialogShown;
    std::vector<int> channelEntries;
};

} // namespace

TEST(CPlaybackDlg, AnEmptyRecordingIsToldOverTheShownDialog) {
    TempDir dir;
    std::array<CHANNEL_INFO, kChannelCount> channels{};
    setFieldText(channels[0].FilePath, dir.file("empty.dbt"));
    {
        CDbtFile empty;
        ASSERT_TRUE(empty.CreateNew(dir.file("empty.dbt"), 64u << 20));
        empty.CloseWrite();
    }
    platform::FakeEventLoop loop;
    platform::ScriptedFileChooser files;
    WatchingBox box;
    CPlaybackDlg dialog(nullptr, channels, loop, &files, &box);
    box.dialog = &dialog;
    dialog.SetChannel(0);
    dialog.exec();
    EXPECT_EQ(box.texts, std::vector<std::string>{texts::kNoFramesRecorded});
    EXPECT_EQ(box.dialogShown, std::vector<bool>{true}) << "the dialog first, the message over it";
    EXPECT_EQ(box.channelEntries, std::vector<int>{PlaybackController::kOtherFileEntry + 1})
        << "its lists filled";
}

TEST(CPlaybackDlg, TheSpeedLabelIsWhole) {
    DialogRig rig;
    QLabel* label = nullptr;
    for (QLabel* candidate : rig.dialog->findChildren<QLabel*>())
        if (candidate->text() == "Playback Speed :") label = candidate;
    ASSERT_NE(label, nullptr);
    QComboBox* speeds = rig.dialog->findChildren<QComboBox*>().at(1);
    ASSERT_EQ(speeds->itemText(0), "1 X");
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_GE(label->height(), label->fontMetrics().height());
    EXPECT_LT(label->geometry().right(), speeds->geometry().left());
    EXPECT_GT(label->geometry().left(), buttonNamed(*rig.dialog, "Next")->geometry().right());
    EXPECT_LE(speeds->geometry().right(), rig.dialog->width());
    EXPECT_LE(speeds->geometry().right(), buttonNamed(*rig.dialog, "Close")->geometry().right());
}

// The key and the close box while the render runs: the events arrive between its frames.
TEST(CPlaybackDlg, EscapeEndsARenderAndClosingWaitsForIt) {
    DialogRig rig(60);
    rig.dialog->GetController().SetOutputText(rig.dir.file("out.avi"));
    QTimer::singleShot(0, rig.dialog.get(), [&] {
        ASSERT_TRUE(rig.dialog->GetController().GetRenderer().IsRendering());
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : rig.dialog.get(), Qt::Key_Escape);
    });
    press(*rig.dialog, "Render Now");
    EXPECT_TRUE(rig.dialog->isVisible()) << "Escape ended the render, not the dialog";
    EXPECT_TRUE(buttonNamed(*rig.dialog, "Play")->isEnabled());
    const auto written = readBytes(rig.dir.file("out.avi"));
    EXPECT_FALSE(written.empty());

    QTimer::singleShot(0, rig.dialog.get(), [&] {
        ASSERT_TRUE(rig.dialog->GetController().GetRenderer().IsRendering());
        rig.dialog->windowHandle()->close(); // as the window manager's close box
    });
    rig.messages.setNextAnswer(platform::IDYES); // replaces the first render's file
    press(*rig.dialog, "Render Now");
    EXPECT_FALSE(rig.dialog->isVisible()) << "closed once the render ended";
    EXPECT_EQ(rig.dialog->result(), QDialog::Rejected);
}

// "Render Now" to a folder that does not exist says so, naming the file; pressed again with
// another output, it reports that render's outcome, never the old message with the old path.
TEST(CPlaybackDlg, EachRenderNowReportsItsOwnOutcome) {
    const struct {
        const char* output; // under the test's folder; "" types nothing
        const char* named;  // a text the message holds; nullptr: no message
        bool exact;         // the message is "Error Creating AVI" alone
    } cases[] = {
        {"", texts::kErrorCreatingAvi, true},
        {"other/out.avi", "other/out.avi", false},
        {"good.avi", nullptr, false},
    };
    for (const auto& c : cases) {
        DialogRig rig;
        QLineEdit* edit = rig.dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        auto renderTo = [&](const std::string& typed) {
            rig.messages.shown.clear();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromStdString(typed));
            press(*rig.dialog, "Render Now");
        };
        renderTo(rig.dir.file("nofolder/out.avi"));
        ASSERT_EQ(rig.messages.shown.size(), 1u) << c.output;
        const std::string first = rig.messages.shown[0].text;
        EXPECT_TRUE(first.starts_with(std::string(texts::kErrorCreatingAvi) + "\n\n")) << first;
        EXPECT_NE(first.find("nofolder/out.avi"), std::string::npos) << first;
        EXPECT_NE(first.find(std::strerror(ENOENT)), std::string::npos) << first;

        const std::string second = *c.output ? rig.dir.file(c.output) : std::string();
        renderTo(second);
        if (!c.named) {
            EXPECT_TRUE(rig.messages.shown.empty()) << c.output;
            EXPECT_GT(readBytes(second).size(), 1000u);
        } else {
            ASSERT_EQ(rig.messages.shown.size(), 1u) << c.output;
            const std::string& text = rig.messages.shown[0].text;
            if (c.exact) {
                EXPECT_EQ(text, c.named);
            }
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
            EXPECT_EQ(text.find("nofolder"), std::string::npos) << text;
        }
        EXPECT_TRUE(buttonNamed(*rig.dialog, "Render Now")->isEnabled()) << c.output;
    }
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

namespace {

// Answers from a script and notes, at each box, whether a render had begun.
class RenderWatchingBox final : public platform::MessageBoxService {
public:
    int show(const platform::MessageBoxRequest& request) override {
        texts.push_back(request.text);
        rendering.push_back(dialog->GetController().GetRenderer().IsRendering() ||
                            !buttonNamed(*dialog, "Render Now")->isEnabled());
        sliderAt.push_back(dialog->findChild<QSlider*>()->value());
        const int answer = answers.empty() ? platform::IDOK : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }
    void beep(std::uint32_t) override {}
    CPlaybackDlg* dialog = nullptr;
    std::vector<int> answers;
    std::vector<std::string> texts;
    std::vector<bool> rendering;
    std::vector<int> sliderAt;
};

} // namespace

// A typed name of an existing file is asked about before the first frame is rendered, as
// "Output File..." does: "No" leaves the file and the shown frame as they were, "Yes" is
// asked once.
TEST(CPlaybackDlg, ReplacingATypedOutputIsAskedBeforeTheRenderStarts) {
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        RenderWatchingBox box;
        DialogRig rig(6, &box);
        box.dialog = rig.dialog.get();
        box.answers = {answer};
        { std::ofstream(rig.dir.file("old.avi")) << "old"; }
        for (int i = 0; i < 3; ++i) press(*rig.dialog, "Next");
        QLineEdit* edit = rig.dialog->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(rig.dir.file("old.avi")));
        press(*rig.dialog, "Render Now");
        ASSERT_EQ(box.texts.size(), 1u) << answer;
        EXPECT_EQ(box.texts[0],
                  rig.dir.file("old.avi") + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(box.rendering, std::vector<bool>{false}) << answer;
        EXPECT_EQ(box.sliderAt, std::vector<int>{3})
            << answer << ": no frame of the selection shown yet";
        if (answer == platform::IDNO) {
            EXPECT_EQ(readBytes(rig.dir.file("old.avi")), (std::vector<uint8_t>{'o', 'l', 'd'}));
            EXPECT_EQ(rig.dialog->findChild<QSlider*>()->value(), 3);
        } else {
            EXPECT_GT(readBytes(rig.dir.file("old.avi")).size(), 1000u);
        }
        EXPECT_TRUE(buttonNamed(*rig.dialog, "Render Now")->isEnabled());
    }
}
