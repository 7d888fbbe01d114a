// The export, go-to and about windows over their plain dialogs, and the snapshot, print and
// export of the real main window, on the offscreen platform, all through input events sent to
// the windows (UserInput.h). Screenshots of the three dialogs and of a running export are saved
// with the build's artefacts.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <platform/QtEventLoop.h>
#include <platform/QtMessageBox.h>
#include <platform/QtPrinter.h>
#include <platform/ScriptedFileChooser.h>
#include <player/FrameSourceFactory.h>

#include "AboutWindow.h"
#include "GotoWindow.h"
#include "KrmMainWindow.h"
#include <playertest/PlayerTestSupport.h>
#include "SaveRecordFileWindow.h"
#include "SkinButtonPoint.h"
#include "UserInput.h"

namespace {

namespace fs = std::filesystem;

// Pending events are processed first so that the grab shows the window's current state. A failed
// save is reported under the picture's name but does not stop the test.
void saveArtifact(QWidget& window, const char* name) {
    fs::create_directories(PLAYER_ARTIFACT_DIR);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().toImage().save(QString::fromUtf8(PLAYER_ARTIFACT_DIR) + "/" + name))
        << name;
}

TEST(SaveRecordFileWindow, ShowsTheModelAndForwardsItsButtons) {
    player::ExportSource source;
    source.TypeText = "DVR";
    // The third field is the weekday, left at 0, so this start is 6 May 2024, 07:08:09.
    source.StartTime = {2024, 5, 0, 6, 7, 8, 9, 0};
    source.EndTime = {2024, 5, 0, 6, 9, 30, 0, 0};
    player::TFormSaveRecordFile form(source, {});
    form.FormCreate();
    form.LabeledEditFileName = "/home/user/";
    form.LabeledEditFileNameChange();
    // Channels count from 1, which leaves slot 0 alone. Channels 1 to 4 get both flags and the
    // others neither, which is what the checks on boxes 4 and 5 read back.
    for (int n = 1; n <= 16; ++n) form.CheckBox[size_t(n)] = {n <= 4, n <= 4};
    SaveRecordFileWindow window(nullptr, form);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Save Record File Menu");
    EXPECT_EQ(window.size(), QSize(534, 236));
    EXPECT_TRUE(window.channelBox(4)->isChecked());
    EXPECT_FALSE(window.channelBox(5)->isEnabled());
    saveArtifact(window, "vistrel-export-dialog.png");

    // Input is sent only once the window is really exposed, since the clicks below go through the
    // window and not straight to the form.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Clearing comes before the single click on box 2, so the form must end with channel 1 off and
    // channel 2 on.
    user_input::click(window.clearButton());
    EXPECT_FALSE(window.channelBox(1)->isChecked());
    user_input::clickBox(window.channelBox(2));
    user_input::clickBox(window.displayBox());
    // A click into the name, all of it selected, a new one typed.
    user_input::click(window.fileNameEdit());
    user_input::key(&window, Qt::Key_A, Qt::ControlModifier);
    user_input::type(&window, "/tmp/clip");
    user_input::click(window.okButton());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The name was typed without an extension, and OK stores it with ".DVR" added.
    EXPECT_EQ(form.LabeledEditFileName, "/tmp/clip.DVR");
    EXPECT_FALSE(form.CheckBox[1].Checked);
    EXPECT_TRUE(form.CheckBox[2].Checked);
    EXPECT_TRUE(form.CheckBoxDisplay.Checked);
}

TEST(GotoWindow, TheCalendarSetsTheMemoAndGoTakesDateAndTime) {
    player::TFormGotoDT form;
    form.FormCreate(true, {2024, 5, 0, 6, 7, 8, 9, 0});
    GotoWindow window(nullptr, form);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Goto");
    EXPECT_EQ(window.dateMemo()->text(), "2024/05/06");
    saveArtifact(window, "vistrel-goto-dialog.png");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The day's cell of the calendar's table, clicked.
    auto* days = window.calendar()->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QModelIndex day20;
    // The loop runs on after a match, so the last cell reading "20" wins. That matters where the
    // calendar shows week numbers: week 20 of 2024 is 13 to 19 May, one row above the day 20.
    for (int row = 0; row < days->model()->rowCount(); ++row)
        for (int column = 0; column < days->model()->columnCount(); ++column) {
            const QModelIndex index = days->model()->index(row, column);
            if (index.data(Qt::DisplayRole).toString() == "20") day20 = index;
        }
    ASSERT_TRUE(day20.isValid());
    // visualRect gives viewport coordinates, so the click must go to the viewport and not to the
    // table view around it.
    user_input::click(days->viewport(), days->visualRect(day20).center());
    EXPECT_EQ(window.calendar()->selectedDate(), QDate(2024, 5, 20));
    EXPECT_EQ(window.dateMemo()->text(), "2024/05/20");
    // Tab to the time picker (its hours then selected) and the time typed: each section
    // complete moves on to the next.
    for (int i = 0; i < 4 && !window.timePicker()->hasFocus(); ++i)
        user_input::key(&window, Qt::Key_Tab);
    // At most four Tabs are tried, so a focus order that never reaches the picker fails here
    // instead of looping forever.
    ASSERT_TRUE(window.timePicker()->hasFocus());
    user_input::type(&window, "212223");
    EXPECT_EQ(window.timePicker()->time(), QTime(21, 22, 23));
    user_input::click(window.goButton());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The target joins the clicked day with the typed time, 20 May at 21:22:23, with weekday and
    // milliseconds zero.
    EXPECT_EQ(form.Target({}), (platform::SYSTEMTIME{2024, 5, 0, 20, 21, 22, 23, 0}));
}

TEST(AboutWindow, ShowsVersionAndLogoAndTheTypedPhraseRevealsTheCaption) {
    player_test::TempFolder program;
    fs::create_directories(program.file("icon"));
    fs::copy_file(fs::path(PLAYER_SKIN_DIR) / "AboutLogo.bmp", program.file("icon/AboutLogo.bmp"));
    struct Case {
        const char* typed;
        bool revealed;
    };
    // Each turn builds a new form and window, so keys typed for one phrase cannot count towards
    // the next.
    for (const Case c : {Case{"Kindly show us more", true}, Case{"kindly show us", false}}) {
        SCOPED_TRACE(c.typed);
        player::TVeltLogoForm form;
        form.FormCreate(program.str(), player::MakeFileVersion(1, 2, 3, 300));
        AboutWindow window(nullptr, form);
        window.show();
        // Keyboard focus needs an active window, and the events processed next let the activation
        // take effect before the focus is checked.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        EXPECT_EQ(window.windowTitle(), "DVR ");
        // Only the low byte of the last part is shown: 300 - 256 = 44.
        EXPECT_EQ(window.versionLabel()->text(), "Version (1.2.3.44)");
        EXPECT_TRUE(window.logo()->isVisible());
        // The memo holds the keyboard focus yet has no visible region, so it collects the typed
        // phrase without being seen.
        EXPECT_FALSE(window.memo()->visibleRegion().boundingRect().isValid())
            << "below the visible area";
        EXPECT_EQ(QApplication::focusWidget(), window.memo());
        user_input::type(&window, c.typed);
        EXPECT_EQ(window.hiddenCaption()->isVisible(), c.revealed);
        if (c.revealed) {
            EXPECT_EQ(window.hiddenCaption()->pos(), QPoint(40, 40));
            saveArtifact(window, "vistrel-about-dialog-caption.png");
        } else {
            saveArtifact(window, "vistrel-about-dialog.png");
        }
    }
}

// The marker segments of a JPEG file up to its first scan.
std::vector<std::pair<uint8_t, std::vector<uint8_t>>> segmentsOf(const std::vector<uint8_t>& jpeg) {
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> segments;
    // Starts behind the two-byte start-of-image marker, which has no length field.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        // The length is big-endian and counts its own two bytes but not the marker's. A length of
        // 67 therefore gives a body of 65 bytes, from at + 4 up to at + 69.
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // A length below 2 would turn the body's range around, and one past the end would read
        // outside the vector; the walk stops and keeps the segments found so far.
        if (length < 2 || at + 2 + length > jpeg.size()) break;
        segments.emplace_back(marker,
                              std::vector<uint8_t>(jpeg.begin() + std::ptrdiff_t(at + 4),
                                                   jpeg.begin() + std::ptrdiff_t(at + 2 + length)));
        // Compressed picture data follows the scan header, not further segments with lengths, so
        // the walk ends here with the header itself included.
        if (marker == 0xDA) break;
        at += 2 + length;
    }
    return segments;
}

// The form's message boxes: scripted, or real ones that a test answers with keys.
class SwitchableBox final : public platform::MessageBoxService {
public:
    // Not owned, and it must be set before the form shows a box. The services are moved into the
    // form when it is built, so a test changes the box through this pointer instead of through the
    // services.
    platform::MessageBoxService* target = nullptr;
    int show(const platform::MessageBoxRequest& request) override { return target->show(request); }
    void beep(std::uint32_t type) override { target->beep(type); }
};

// Builds the real main window over scripted services, opens a copy of the sample recording and
// plays a few cycles, so each test starts with a picture on the screen. Tests reach the form
// through clicks on the window and then look at the form, the scripted services and the files in
// out.
class MainWindowDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(PLAYER_SKIN_DIR, program.file("icon"), fs::copy_options::recursive);
        services.ExeFolder = program.str();
        services.Factory = player::MakeRecordingReader();
        services.Clock = &clock;
        // No play thread runs; the tests call RunCycle themselves, so playback moves on only when
        // a test says so.
        services.StartPlayThread = false;
        boxes.target = &messages;
        services.MessageBox = &boxes;
        services.Chooser = &chooser;
        services.Grabber = &grabs;
        services.Printer = &printer;
        services.Export = &exportDialog;
        // The services are moved from here, so later changes must go to the objects they point to:
        // boxes, chooser, printer and the rest.
        form = std::make_unique<player::TKRMMainForm>(loop, std::move(services));
        player::KRMMainForm = form.get();
        form->Screen = {1920, 1080, 2, 40, 1920, 1040};
        form->FormCreate();
        window = std::make_unique<KrmMainWindow>(*form);
        // The grabber is handed to the form before any window exists, so it learns its window only
        // now, before the first snapshot or print can ask for a picture.
        grabs.window = window.get();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A copy: the ".dvr" source keeps its file to itself, and other tests play the sample.
        fs::copy_file(PLAYER_SAMPLE_DVR, out.file("sample.dvr"));
        ASSERT_TRUE(form->OpenRecording(out.file("sample.dvr")));
        // A default stop token can never request a stop, so each call runs as an ordinary cycle.
        for (int i = 0; i < 6; ++i) form->Thread().RunCycle(std::stop_token());
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window refers to the form and so goes first. The form is closed and destroyed in its
        // own sense next, and the global pointer is cleared before the fixture's members are
        // released.
        window.reset();
        form->FormClose();
        form->FormDestroy();
        player::KRMMainForm = nullptr;
    }

    // Members are destroyed in reverse order, so the form is released before the clock, boxes,
    // chooser and printer it was given pointers to, and the folders go last. Keep form and window
    // at the end.
    player_test::TempFolder program;
    player_test::TempFolder out;
    platform::QtEventLoop loop;
    player_test::FakePlayClock clock;
    platform::ScriptedMessageBox messages;
    SwitchableBox boxes;
    platform::ScriptedFileChooser chooser;
    platform::QtPrinter printer;
    QtSaveRecordFileDialog exportDialog{nullptr};
    WindowGrabs grabs;
    player::FormServices services;
    std::unique_ptr<player::TKRMMainForm> form;
    std::unique_ptr<KrmMainWindow> window;
};

TEST_F(MainWindowDialogs, SnapshotIsTheVideoPanelAsABaselineQuality90Jpeg) {
    // The chooser returns "shot"; the file looked for below is "SHOT.jpg", as the form upper-cases
    // the name and adds the extension.
    chooser.setNextPath(out.file("shot"));
    user_input::click(window.get(), buttonCentre(*form, skin::kEntrySaveJPG));
    ASSERT_EQ(chooser.requests.size(), 1u) << "the SNAPSHOT button asked for a name";
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    std::ifstream file(out.file("SHOT.jpg"), std::ios::binary);
    ASSERT_TRUE(file);
    const std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(file)), {});
    const QImage picture = QImage::fromData(jpeg.data(), int(jpeg.size()), "JPG");
    EXPECT_EQ(picture.size(), QSize(form->PaintBoxImage.Width + 5, form->PaintBoxImage.Height));
    // Marker 0xC0 opens a baseline frame and 0xC2 a progressive one; 0xDB carries quantisation
    // tables, of which the first is kept.
    bool sof0 = false, sof2 = false;
    std::vector<uint8_t> firstTable;
    for (const auto& [marker, body] : segmentsOf(jpeg)) {
        sof0 = sof0 || marker == 0xC0;
        sof2 = sof2 || marker == 0xC2;
        if (marker == 0xDB && firstTable.empty()) firstTable = body;
    }
    EXPECT_TRUE(sof0);
    EXPECT_FALSE(sof2);
    // The first luminance entries in zigzag order: the standard table scaled for quality 90.
    ASSERT_GE(firstTable.size(), 9u);
    // The body's first byte holds the table's precision and number, so the entries start at 1.
    // Quality 90 scales by 200 - 2 * 90 = 20 percent: 16 becomes (16 * 20 + 50) / 100 = 3 and 11
    // becomes 2.
    EXPECT_EQ(std::vector<uint8_t>(firstTable.begin() + 1, firstTable.begin() + 9),
              (std::vector<uint8_t>{3, 2, 2, 3, 2, 2, 3, 3}));
    // The date and time caption is in the picture's lower right corner: white behind black.
    const QImage corner = picture.copy(picture.width() - 155, picture.height() - 22, 150, 20);
    int white = 0, dark = 0;
    for (int y = 0; y < corner.height(); ++y)
        for (int x = 0; x < corner.width(); ++x) {
            // Greys from 60 to 240 count as neither, which leaves out the soft edges JPEG makes
            // around letters.
            const int grey = qGray(corner.pixel(x, y));
            white += grey > 240;
            dark += grey < 60;
        }
    EXPECT_GT(white, 300);
    EXPECT_GT(dark, 30);
    // The caption belongs to the saved picture only, so it must not still be showing for the
    // snapshot afterwards.
    EXPECT_FALSE(form->ImageCaption.Shown && form->SnapshotCaption);
}

// SNAPSHOT twice under one name: the second asks, in a real message box, about the upper-cased
// file; Escape and Enter keep the first picture (and leave no temporary file), Yes replaces it.
TEST_F(MainWindowDialogs, ASecondSnapshotUnderTheSameNameAsksAndOnlyYesReplaces) {
    // From here the form's questions open as real Qt boxes over the window, and the scripted
    // messages must stay empty to the end.
    platform::QtMessageBox real(window.get());
    boxes.target = &real;
    const std::string shot = out.file("SHOT.jpg");
    // The names are sorted because a directory is listed in no fixed order, and two listings are
    // compared for equality.
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out.str()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto bytesOf = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), {});
    };
    // Takes one snapshot under the typed name and returns the questions that were asked. Without
    // an answer nothing is scripted, which is the case for a name not yet in use.
    const auto snapshot = [&](std::optional<Qt::Key> answer, const char* typed) {
        chooser.setNextPath(out.file(typed));
        std::vector<std::string> asked;
        user_input::UserScript script;
        if (answer)
            script.then(
                "the question", [] { return user_input::modalOnTop<QMessageBox>() != nullptr; },
                [&asked, key = *answer] {
                    auto* box = user_input::modalOnTop<QMessageBox>();
                    // Title and text are recorded before the box is answered, since answering
                    // closes it.
                    asked.push_back(box->windowTitle().toStdString() + "|" +
                                    box->text().toStdString());
                    if (key == Qt::Key_Y) // Yes, clicked
                        user_input::click(box->button(QMessageBox::Yes));
                    else
                        user_input::key(box, key);
                });
        // The script must be started before the click: the question is modal, so the click does
        // not return until the box has been answered.
        script.start();
        user_input::click(window.get(), buttonCentre(*form, skin::kEntrySaveJPG));
        EXPECT_TRUE(script.done()) << "waiting for " << script.waitingFor();
        return asked;
    };
    EXPECT_TRUE(snapshot(std::nullopt, "shot").empty()) << "a new name asks nothing";
    const std::vector<uint8_t> first = bytesOf(shot);
    // A picture of real size is required first; comparing two empty files would make the
    // "unchanged" checks below pass for nothing.
    ASSERT_GT(first.size(), 1000u);
    const std::vector<std::string> before = listing();
    const std::string question =
        "Confirm Save As|" + shot + " already exists.\nDo you want to replace it?";
    // Enter presses the default button, so this also pins that the default answer is not Yes.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        EXPECT_EQ(snapshot(key, "shot"), std::vector<std::string>{question}) << key;
        EXPECT_EQ(bytesOf(shot), first) << key;
        EXPECT_EQ(listing(), before) << key << ": no temporary file";
    }
    { std::ofstream(shot, std::ios::binary | std::ios::trunc) << "old picture"; }
    // "Shot" upper-cases to the same file as "shot", so the same question comes up. The old text
    // put there before can only vanish if Yes really writes the file.
    EXPECT_EQ(snapshot(Qt::Key_Y, "Shot"), std::vector<std::string>{question});
    const std::vector<uint8_t> replaced = bytesOf(shot);
    // Decoding to the full size shows that a complete picture took the place of the short text.
    const QImage picture = QImage::fromData(replaced.data(), int(replaced.size()), "JPG");
    EXPECT_EQ(picture.size(), QSize(form->PaintBoxImage.Width + 5, form->PaintBoxImage.Height))
        << "replaced whole";
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowDialogs, PrintsTheWindowToAPdfPage) {
    // Sends the page to a file instead of a device, and must be set before the click that prints.
    printer.setPdfOutput(out.file("print.pdf"));
    user_input::click(window.get(), buttonCentre(*form, skin::kEntryPrint));
    ASSERT_TRUE(messages.shown.empty());
    std::ifstream pdf(out.file("print.pdf"), std::ios::binary);
    ASSERT_TRUE(pdf);
    // Filled with zeros, so a file shorter than five bytes fails the comparison with the PDF
    // signature.
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_GT(fs::file_size(out.file("print.pdf")), 10000u)
        << "the window's picture is on the page";
    EXPECT_EQ(form->Playing.load(), 0);
}

// EXPORT clicked as a user does; its dialog answered with OK on the typed name, or cancelled.
class ExportButton : public MainWindowDialogs {
protected:
    // The base set-up comes first because the button's place is worked out from the created form.
    // The two reference pictures are then taken from the window itself, so later checks compare
    // what is shown and not only the skin's state.
    void SetUp() override {
        MainWindowDialogs::SetUp();
        const auto& button = form->Skin.Buttons[size_t(skin::kEntryRecord)];
        // The skin's coordinates are scaled to the window, then drawn in by 2 pixels on each side,
        // which takes 4 off the width and height. With Left 100, Width 40 and a scale of 1.5 the
        // area runs from 152 and is 56 wide.
        looks.area = QRect(
            int(button.Left * form->Skin.ScaleX) + 2, int(button.Top * form->Skin.ScaleY) + 2,
            int(button.Width * form->Skin.ScaleX) - 4, int(button.Height * form->Skin.ScaleY) - 4);
        looks.on = buttonCentre(*form, skin::kEntryRecord);
        user_input::move(window.get(), off);
        looks.atRest = look();
        // Held down and let go elsewhere: the active look, and no click.
        user_input::press(window.get(), looks.on);
        looks.active = look();
        user_input::move(window.get(), off);
        user_input::release(window.get(), off);
        // Were the two looks alike, every later comparison would pass whatever the button showed,
        // so the fixture stops here.
        ASSERT_NE(looks.active, looks.atRest);
        ASSERT_EQ(look(), looks.atRest);
    }
    // Events are processed first so that a repaint still waiting is included in the picture.
    QImage look() {
        QApplication::processEvents();
        return window->grab(looks.area).toImage();
    }
    // Advances playback, and with it a running export, by a fixed number of cycles on the test's
    // own thread, then lets the window catch up.
    void cycles(int count) {
        for (int i = 0; i < count; ++i) form->Thread().RunCycle(std::stop_token());
        QApplication::processEvents();
    }
    // The dialog is modal, so its answer is scripted before the click that opens it, and the
    // method returns once the dialog has closed. With ok false the name is not typed and Cancel is
    // clicked.
    void clickExport(const std::string& fileName, bool ok) {
        user_input::UserScript script;
        script.then(
            "the export dialog",
            [] { return user_input::modalOnTop<SaveRecordFileWindow>() != nullptr; },
            [fileName, ok] {
                SaveRecordFileWindow* dialog = user_input::modalOnTop<SaveRecordFileWindow>();
                if (!ok) {
                    user_input::click(dialog->cancelButton());
                    return;
                }
                user_input::click(dialog->fileNameEdit());
                user_input::key(dialog, Qt::Key_A, Qt::ControlModifier);
                user_input::type(dialog, QString::fromStdString(fileName));
                user_input::click(dialog->okButton());
            });
        script.start();
        user_input::move(window.get(), looks.on);
        user_input::click(window.get(), looks.on);
        EXPECT_TRUE(script.done()) << "waiting for " << script.waitingFor();
        QApplication::processEvents();
    }

    const QPoint off{4, 4}; // on the skin, away from every button
    // EXPORT's place and its looks as the window shows them: at rest and held down (active).
    struct {
        QRect area;
        QPoint on;
        QImage atRest, active;
    } looks;
};

// The dialog took the pointer while EXPORT was not yet latched; latched by OK, it shows the
// skin's active look for as long as the export runs, wherever the pointer goes. Clicked again,
// it ends the export and goes to rest.
TEST_F(ExportButton, ShowsItsLatchWhileTheExportRunsAndRestsWhenItEnds) {
    clickExport(out.file("clip"), true);
    ASSERT_EQ(form->Exporting.load(), 1);
    // The export moves on only with these cycles, so the bar's width is checked after them.
    cycles(20);
    EXPECT_GT(form->Shape1.Width, 0) << "the red bar grows";
    EXPECT_EQ(form->Skin.LookOf(skin::kEntryRecord), skin::ButtonLook::Active);
    EXPECT_TRUE(look() == looks.active) << "lit on the screen";
    saveArtifact(*window, "vistrel-exporting.png");
    user_input::move(window.get(), off);
    user_input::move(window.get(), looks.on);
    user_input::move(window.get(), window->videoRect().center());
    // Moves sent to the window cannot take the pointer out of it, so the leave event is made by
    // hand and sent to the window's native handle.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window->windowHandle(), &leave);
    cycles(4);
    EXPECT_TRUE(look() == looks.active) << "still lit, the pointer gone";

    user_input::move(window.get(), off);
    // The same button that started the export stops it; the file is checked only after Exporting
    // has gone back to 0.
    user_input::click(window.get(), looks.on);
    QApplication::processEvents();
    EXPECT_EQ(form->Exporting.load(), 0);
    // Asserted rather than expected, because file_size throws for a file that is not there.
    ASSERT_TRUE(fs::exists(out.file("clip.DVR")));
    EXPECT_GT(fs::file_size(out.file("clip.DVR")), 0u);
    // The pointer is still on the button after the click, so only the active look is ruled out
    // here. The resting look is compared once the pointer has moved off.
    EXPECT_NE(form->Skin.LookOf(skin::kEntryRecord), skin::ButtonLook::Active);
    user_input::move(window.get(), off);
    EXPECT_TRUE(look() == looks.atRest);
}

// Cancelling must leave no trace: no export running, no latch on the button, and no file under the
// name OK would have used.
TEST_F(ExportButton, ACancelledDialogLeavesItAtRest) {
    clickExport(out.file("clip"), false);
    EXPECT_EQ(form->Exporting.load(), 0);
    EXPECT_EQ(form->Skin.LookOf(skin::kEntryRecord), skin::ButtonLook::Normal);
    EXPECT_TRUE(look() == looks.atRest);
    EXPECT_FALSE(fs::exists(out.file("clip.DVR")));
}

} // namespace
