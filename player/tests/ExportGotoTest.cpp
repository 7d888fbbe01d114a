// Export, go-to, snapshot, print, web and about on the main form, with scripted dialogs and
// fake frame sources; and their dialog models on their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <player/SnapshotName.h>

#include <playertest/PlayerTestSupport.h>

using namespace player;
using player_test::FormHarness;

namespace {

// Drives the main form through a harness whose dialogs, file chooser, message box, printer and web
// opener are fakes: a test scripts an answer, clicks the form, then reads what the fakes recorded.
// A dialog script runs inside the click that shows the dialog, so it must be set before that
// click, and for the export and go-to dialogs its result stands for OK or Cancel. Where only a
// dialog's own rules matter, its model is built directly, without a form. The frame source is a
// fake too, so seeks and record files are judged by the calls it received.
std::vector<int> enabledBoxes(const TFormSaveRecordFile& dialog) {
    std::vector<int> enabled;
    for (int n = 1; n <= 16; ++n)
        if (dialog.CheckBox[size_t(n)].Enabled) {
            EXPECT_TRUE(dialog.CheckBox[size_t(n)].Checked) << "CH" << n;
            enabled.push_back(n);
        } else {
            EXPECT_FALSE(dialog.CheckBox[size_t(n)].Checked) << "CH" << n;
        }
    return enabled;
}

// The export dialog's model as the form hands it over, and its answer.
std::vector<int> offeredChannels(FormHarness& h) {
    std::vector<int> offered;
    // The script refers to the local list, so it is good only for the Record() call below. A test
    // that calls Record() again on this harness must set another script first.
    h.exportDialog.script = [&](TFormSaveRecordFile& dialog) {
        offered = enabledBoxes(dialog);
        // Answering as Cancel keeps an export from starting. Otherwise the next Record() would
        // stop that export instead of showing the dialog, and the helper could not be called
        // repeatedly on one form.
        return false;
    };
    h.form->Record();
    return offered;
}

TEST(ExportPresets, OfferOnlyTheChannelsOnScreenTicked) {
    FormHarness h;
    h.open();
    h.form->Division4Click();
    EXPECT_EQ(offeredChannels(h), (std::vector<int>{1, 2, 3, 4}));

    h.form->CellMap4[2] = 9; // the third cell shows CH10
    // The map counts channels from 0 and the boxes from 1, so 9 ticks box 10. CH3 drops out
    // because no cell shows it any more. The list is in box order, not cell order.
    EXPECT_EQ(offeredChannels(h), (std::vector<int>{1, 2, 4, 10}));

    h.form->SplitSide = 1;
    // Unlike the cell map, this number counts from 1: 7 offers box 7, not box 8.
    h.form->SingleChannel = 7;
    EXPECT_EQ(offeredChannels(h), (std::vector<int>{7}));

    h.form->Division16Click();
    EXPECT_EQ(offeredChannels(h).size(), 16u);
}

TEST(ExportPresets, AllAndClearTouchOnlyEnabledChannelBoxes) {
    TFormSaveRecordFile dialog({}, {});
    // Boxes 1 to 4 are enabled but not ticked, the rest disabled and not ticked. All must change
    // the first group and leave the second alone; enabledBoxes checks both.
    for (int n = 1; n <= 16; ++n) dialog.CheckBox[size_t(n)] = {n <= 4, false};
    dialog.CheckBoxDisplay.Checked = true;
    dialog.SpeedButtonAllChClick();
    EXPECT_EQ(enabledBoxes(dialog), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(dialog.CheckBoxDisplay.Checked);
    dialog.SpeedButtonClearChClick();
    // Read directly, since enabledBoxes expects an enabled box to be ticked and would fail after
    // Clear.
    for (int n = 1; n <= 16; ++n) EXPECT_FALSE(dialog.CheckBox[size_t(n)].Checked);
    EXPECT_TRUE(dialog.CheckBoxDisplay.Checked);
}

// Chooses a file, ticks CH1 and CH3 only, and takes "No Display" as given.
std::function<bool(TFormSaveRecordFile&)> exportTo(std::string name, bool noDisplay = false) {
    // The name is captured by value because the returned script runs long after this function's
    // arguments are gone.
    return [name, noDisplay](TFormSaveRecordFile& dialog) {
        // The form hands the dialog over with the channels on screen already ticked, so they are
        // cleared before the two wanted ones are set.
        dialog.SpeedButtonClearChClick();
        dialog.CheckBox[1].Checked = true;
        dialog.CheckBox[3].Checked = true;
        dialog.CheckBoxDisplay.Checked = noDisplay;
        dialog.LabeledEditFileName = name;
        dialog.LabeledEditFileNameChange();
        // OK's own verdict is passed on: a name it refuses reaches the form as a cancelled dialog,
        // which the cases with an empty name and a folder rely on.
        return dialog.BitBtnOKClick();
    };
}

TEST(Record, StartsAnExportAtOneXAndStoppingKeepsPlaying) {
    FormHarness h;
    auto& source = h.open();
    // The export starts from a state it has to undo, fast and paused, so that the checks for speed
    // 1 and for playing show that Record() itself reset both.
    h.form->ForwardClick(); // 4X
    h.form->PlayClick();    // paused
    h.exportDialog.script = exportTo(h.folder.file("out"), true);
    h.form->Record();
    EXPECT_EQ(h.form->Exporting.load(), 1);
    EXPECT_EQ(h.form->Playing.load(), 1);
    EXPECT_EQ(h.form->PlayCommand.load(), kCommandPlay);
    EXPECT_EQ(source.Speed.load(), 1);
    EXPECT_EQ(h.form->StaticTextSpeed.Caption, "1X");
    EXPECT_EQ(h.form->DisplayOn.load(), 0);
    // The name was given as "out"; OK completed it with the recording's type. Comparing the whole
    // list also shows that the file was opened just once.
    EXPECT_EQ(source.recordOpened, std::vector<std::string>{h.folder.file("out.DVR")});
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(h.form->ExportChannels[size_t(n)].load(), n == 1 || n == 3) << n;
    EXPECT_TRUE(h.skin.latches[skin::kEntryRecord]);

    // The same button stops the export, since one is running. The picture, switched off by "No
    // Display", has to come back, and playback goes on.
    h.form->Record();
    EXPECT_EQ(h.form->Exporting.load(), 0);
    EXPECT_EQ(h.form->Playing.load(), 1);
    EXPECT_EQ(h.form->DisplayOn.load(), 1);
    EXPECT_EQ(source.closeRecord, 1);
    EXPECT_FALSE(h.skin.latches[skin::kEntryRecord]);
}

// A write that fails stops the export at once and says which file and why; the export's file
// is closed (its source abandoned it), the Record button is up again.
TEST(Record, AnExportThatFailsStopsAndSaysSoAtOnce) {
    FormHarness h;
    auto& source = h.open();
    h.exportDialog.script = exportTo(h.folder.file("out"), true);
    h.form->Record();
    ASSERT_EQ(h.form->Exporting.load(), 1);
    // Two cycles without an error come first, so the message checked further down can only stem
    // from the error set after them.
    h.cycles(2);
    EXPECT_TRUE(h.messages.shown.empty());
    const std::string reason =
        h.folder.file("out.DVR") + ": No space left on device\nThe file was left as it was.";
    // The fake source reports a failed write through this text. A single cycle follows, which is
    // what "at once" means here: the form must notice it in the very next cycle.
    source.recordError = reason;
    h.cycles(1);
    EXPECT_EQ(h.form->Exporting.load(), 0);
    // Unlike stopping with the button, a failed export stops playback as well.
    EXPECT_EQ(h.form->Playing.load(), 0);
    EXPECT_EQ(source.closeRecord, 1);
    EXPECT_FALSE(h.skin.latches[skin::kEntryRecord]);
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].caption, "Error");
    // The source's reason follows the fixed text after a blank line. When the file cannot even be
    // opened, the fixed text stands alone, as the table in the next test expects.
    EXPECT_EQ(h.messages.shown[0].text, "Can not create file!!\n\n" + reason);
}

TEST(Record, RefusedOrEmptyTargetsStartNothing) {
    struct Case {
        const char* what;
        // Runs on a fresh harness before Record(): it opens a recording if the case needs one and
        // scripts the dialog. The cancelled case sets no script, and an unscripted dialog counts
        // as cancelled.
        std::function<void(FormHarness&)> arrange;
        // The exact texts expected, in order. An empty list means the target is turned down
        // without a word.
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"no recording open", [](FormHarness&) {}, {"No open file!!"}},
        {"cancelled", [](FormHarness& h) { h.open(); }, {}},
        {"empty name",
         [](FormHarness& h) {
             h.open();
             h.exportDialog.script = exportTo("");
         },
         {}},
        {"a folder",
         [](FormHarness& h) {
             h.open();
             h.exportDialog.script = exportTo(h.folder.str() + "/");
         },
         {}},
        {"file cannot be created",
         [](FormHarness& h) {
             // Set before open(), so that the source has this result from the time it is opened.
             h.configure = [](player_test::FakeFrameSource& s) { s.recordOpenResult = false; };
             h.open();
             // "No Display" is ticked here on purpose: the check that DisplayOn is still 1 then
             // shows that a failed start does not leave the picture switched off.
             h.exportDialog.script = exportTo(h.folder.file("no/such/folder/out"), true);
         },
         {"Can not create file!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormHarness h;
        c.arrange(h);
        h.form->Record();
        EXPECT_EQ(h.form->Exporting.load(), 0);
        EXPECT_EQ(h.form->DisplayOn.load(), 1);
        std::vector<std::string> shown;
        for (const auto& box : h.messages.shown) shown.push_back(box.text);
        EXPECT_EQ(shown, c.messages);
        if (!h.messages.shown.empty() && c.messages[0] != "No open file!!") {
            EXPECT_EQ(h.messages.shown[0].caption, "Error");
        }
    }
}

// The target is checked on its final name, by the file it really is.
TEST(ExportTarget, ThePlayingRecordingAndItsIndexAreRefused) {
    player_test::TempFolder folder;
    folder.touch("rec.mpg");
    folder.touch("rec.gix");
    folder.touch("other.mpg");
    // The links reach the files in use under other names, so comparing path texts would miss them.
    // The second one has the right extension but leads to the index, and "sub/up" leads back to
    // this folder through a directory link.
    std::filesystem::create_symlink(folder.file("rec.mpg"), folder.file("link.mpg"));
    std::filesystem::create_symlink(folder.file("rec.gix"), folder.file("index.mpg"));
    std::filesystem::create_directory(folder.file("sub"));
    std::filesystem::create_symlink(folder.str(), folder.file("sub/up"));
    struct Case {
        std::string chosen;
        bool refused;
    };
    const std::vector<Case> cases = {
        {folder.file("rec.mpg"), true},        {folder.file("rec"), true}, // completed to rec.mpg
        {folder.file("link.mpg"), true},       {folder.file("index.mpg"), true},
        {folder.file("sub/up/rec.mpg"), true}, {folder.file("other.mpg"), false},
        {folder.file("new"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        platform::ScriptedFileChooser chooser;
        platform::ScriptedMessageBox messages;
        ExportSource source;
        source.TypeText = "MPG";
        // The dialog is told which files are in use. The case of "index.mpg" depends on the second
        // entry.
        source.InUse = {folder.file("rec.mpg"), folder.file("rec.gix")};
        TFormSaveRecordFile dialog(source, {&chooser, &messages, nullptr});
        dialog.FormCreate();
        chooser.setNextPath(c.chosen);
        dialog.BrowseClick();
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].filter, "MPG files |*.mpg");
        if (c.refused) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].caption, "Error");
            EXPECT_EQ(messages.shown[0].text, "File have been use!!");
            EXPECT_EQ(dialog.LabeledEditFileName, "");
        } else {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_NE(dialog.LabeledEditFileName, "");
        }
        // Typed and confirmed with OK: the same test on the completed name.
        messages.shown.clear();
        messages.setNextAnswer(platform::IDYES); // other.mpg exists: Yes replaces it
        dialog.LabeledEditFileName = c.chosen;
        // Browse completes a name with a lower-case extension, OK with an upper-case one. Typed
        // "rec" therefore becomes "rec.MPG", which on a case-sensitive file system is not the
        // playing "rec.mpg", and OK accepts it. The other refused names already end in ".mpg",
        // stay as they are and are refused again.
        EXPECT_EQ(dialog.BitBtnOKClick(), !c.refused || c.chosen.ends_with("rec"));
    }
    // Nothing was truncated.
    EXPECT_EQ(std::filesystem::file_size(folder.file("rec.mpg")), 16u);
    // The files made by touch hold 16 bytes here, so 16 means untouched.
    EXPECT_EQ(std::filesystem::file_size(folder.file("rec.gix")), 16u);
}

// OK on the name of a file that exists asks, as the save dialogs do; No keeps the dialog open.
TEST(ExportTarget, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    player_test::TempFolder folder;
    // The extension is upper-case because OK turns "old" into "old.DVR"; with another case the
    // file would not be found on a case-sensitive file system and no question would come.
    folder.touch("old.DVR");
    // One file serves both answers, because OK only confirms the name and writes nothing; the size
    // check after the loop bears this out.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        platform::ScriptedMessageBox messages;
        ExportSource source;
        source.TypeText = "DVR";
        TFormSaveRecordFile dialog(source, {nullptr, &messages, nullptr});
        dialog.FormCreate();
        messages.setNextAnswer(answer);
        dialog.LabeledEditFileName = folder.file("old");
        EXPECT_EQ(dialog.BitBtnOKClick(), answer == platform::IDYES);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "Confirm Save As");
        EXPECT_EQ(messages.shown[0].text,
                  folder.file("old.DVR") + " already exists.\nDo you want to replace it?");
        // Only the button bits are compared, so the icon may change without breaking the test.
        EXPECT_EQ(messages.shown[0].style & platform::MB_TYPEMASK, platform::MB_YESNO);
        messages.shown.clear();
        dialog.LabeledEditFileName = folder.file("new");
        EXPECT_TRUE(dialog.BitBtnOKClick());
        EXPECT_TRUE(messages.shown.empty()) << "a new name asks nothing";
    }
    EXPECT_EQ(std::filesystem::file_size(folder.file("old.DVR")), 16u);
}

TEST(ExportTarget, ExtensionFollowsTheRecordingsKind) {
    struct Case {
        int kind;
        std::string fileType;
        std::string filter;
        // Two routes to a name: Browse adds a missing extension in lower case, OK in upper case.
        // Either case is accepted when it is already there, and a foreign extension is kept and
        // added to, so "a.dvr" becomes "a.dvr.DAT".
        std::string browsed, afterBrowse;
        std::string typed, afterOk;
    };
    const std::vector<Case> cases = {
        {kKindMpg, "MPG", "MPG files |*.mpg", "/tmp/x/clip", "/tmp/x/clip.mpg", "/tmp/x/c",
         "/tmp/x/c.MPG"},
        {kKindDvr, "DVR", "DVR files |*.dvr", "/tmp/x/a.DVR", "/tmp/x/a.DVR", "/tmp/x/b.dvr",
         "/tmp/x/b.dvr"},
        {kKindDat, "DVR", "DAT files |*.dat", "/tmp/x/a", "/tmp/x/a.dat", "/tmp/x/a.dvr",
         "/tmp/x/a.dvr.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        platform::ScriptedFileChooser chooser;
        ExportSource source;
        // In the last case the kind outweighs the file type: a DAT recording whose type text says
        // "DVR" is still exported as DAT.
        source.TypeText = ExportTypeText(c.kind, c.fileType);
        // No message box is passed, so the names in the table must not exist on disk, or OK would
        // have a question to ask.
        TFormSaveRecordFile dialog(source, {&chooser, nullptr, nullptr});
        dialog.FormCreate();
        EXPECT_EQ(dialog.SaveDialogFilter, c.filter);
        chooser.setNextPath(c.browsed);
        dialog.BrowseClick();
        EXPECT_EQ(dialog.LabeledEditFileName, c.afterBrowse);
        EXPECT_EQ(dialog.StaticTextRecordFileName, "Record File Name: " + c.afterBrowse);
        dialog.LabeledEditFileName = c.typed;
        EXPECT_TRUE(dialog.BitBtnOKClick());
        EXPECT_EQ(dialog.LabeledEditFileName, c.afterOk);
    }
}

TEST(ExportDialog, ShowsTheFileTimesOnlyFromTheYear2001) {
    ExportSource source;
    source.TypeText = "DVR";
    // The third field is the day of the week and the fourth the day, so this is 6 May.
    source.StartTime = {2024, 5, 0, 6, 7, 8, 9, 0};
    source.EndTime = {2024, 5, 0, 6, 8, 0, 0, 0};
    TFormSaveRecordFile shown(source, {});
    shown.FormCreate();
    EXPECT_EQ(shown.StaticTextStart, "2024/05/06 07:08:09");
    EXPECT_EQ(shown.StaticTextEnd, "2024/05/06 08:00:00");
    EXPECT_NE(shown.StartDateTime, 0u);

    // Only the start year changes and the end stays in 2024, yet both texts must be empty: the
    // start time decides for both.
    source.StartTime.wYear = 2000;
    TFormSaveRecordFile hidden(source, {});
    hidden.FormCreate();
    EXPECT_EQ(hidden.StaticTextStart, "");
    EXPECT_EQ(hidden.StaticTextEnd, "");
}

TEST(ExportDialog, StartsInTheProgramFolder) {
    FormHarness h;
    h.open();
    std::string edit, caption;
    h.exportDialog.script = [&](TFormSaveRecordFile& dialog) {
        edit = dialog.LabeledEditFileName;
        caption = dialog.StaticTextRecordFileName;
        return false;
    };
    h.form->Record();
    EXPECT_EQ(edit, h.form->ExeFolder);
    EXPECT_EQ(caption, "Record File Name: " + h.form->ExeFolder);
}

TEST(Goto, SeeksToTheChosenSecondAndReportsByTheResult) {
    struct Case {
        int seekResult;
        const char* message; // null: plays
    };
    const std::vector<Case> cases = {
        {1, nullptr}, {0, "Find Fail!!"}, {2, "Target time not in this file!!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seekResult);
        FormHarness h;
        auto& source = h.open();
        h.cycles(1);
        source.seekResult = c.seekResult;
        // The values are recognisable leftovers, to show which fields the dialog's answer
        // replaces: weekday 3 and 777 milliseconds survive into the seek target, and the rest is
        // overwritten.
        source.TargetTime = {1, 1, 3, 1, 1, 1, 1, 777};
        h.gotoDialog.script = [](TFormGotoDT& dialog) {
            EXPECT_EQ(dialog.MemoDateTime, "2024/05/06");
            dialog.MonthCalendarSet = {2024, 5, 7};
            // The calendar's choice is followed by its click handler. The time is only assigned,
            // and still has to reach the seek target.
            dialog.MonthCalendarSetClick();
            dialog.DateTimePickerSet = {10, 11, 12};
            return true;
        };
        h.form->GotoClick();
        ASSERT_EQ(source.seekTargets.size(), 1u);
        EXPECT_EQ(source.seekTargets[0], (platform::SYSTEMTIME{2024, 5, 3, 7, 10, 11, 12, 777}));
        if (c.message) {
            ASSERT_EQ(h.messages.shown.size(), 1u);
            EXPECT_EQ(h.messages.shown[0].text, c.message);
            EXPECT_EQ(h.messages.shown[0].caption, "Warning");
            // After a failed seek the form stays stopped rather than playing on from the old
            // place.
            EXPECT_EQ(h.form->Playing.load(), 0);
        } else {
            EXPECT_TRUE(h.messages.shown.empty());
            EXPECT_EQ(h.form->Playing.load(), 1);
            EXPECT_EQ(h.form->PlayCommand.load(), kCommandPlay);
            EXPECT_EQ(source.Speed.load(), 1);
            EXPECT_TRUE(h.skin.latches[skin::kEntryPlay]);
        }
    }
}

TEST(Goto, CancelOrNoRecordingSeeksNothing) {
    FormHarness h;
    h.form->GotoClick();
    EXPECT_EQ(h.gotoDialog.runs, 0);
    auto& source = h.open();
    h.form->GotoClick(); // cancelled
    EXPECT_EQ(h.gotoDialog.runs, 1);
    EXPECT_TRUE(source.seekTargets.empty());
    EXPECT_EQ(h.form->Playing.load(), 0);
}

TEST(GotoDialog, StartsAtTheShownFrameOrAtItsDesignDate) {
    const platform::SYSTEMTIME now{2023, 12, 0, 31, 23, 59, 58, 0};
    TFormGotoDT found;
    found.FormCreate(true, now);
    EXPECT_EQ(found.MemoDateTime, "2023/12/31");
    EXPECT_EQ(found.MonthCalendarSet, (CalendarDate{2023, 12, 31}));
    EXPECT_EQ(found.DateTimePickerSet, (ClockTime{23, 59, 58}));

    TFormGotoDT notFound;
    notFound.FormCreate(false, now);
    EXPECT_EQ(notFound.MemoDateTime, "2002/10/10");
    TFormGotoDT invalid;
    // The frame counts as found, but 30 February is no date, so the dialog falls back to its
    // design date just as if nothing had been found.
    invalid.FormCreate(true, {2023, 2, 0, 30, 0, 0, 0, 0});
    EXPECT_EQ(invalid.MemoDateTime, "2002/10/10");
    EXPECT_EQ(invalid.MonthCalendarSet, CalendarDate{});
}

TEST(Snapshot, FileNames) {
    // Only the last part of the path is put in upper case, and ".jpg" is added unless the result
    // ends in ".JPG". So "c.jpg" becomes "C.JPG", while "a.jpeg" becomes "A.JPEG" and then gets
    // ".jpg".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"shot", "SHOT.jpg"},
        {"a.jpeg", "A.JPEG.jpg"},
        {"b.JPG", "B.JPG"},
        {"c.jpg", "C.JPG"},
        {"/home/user/pictures/shot", "/home/user/pictures/SHOT.jpg"},
        {"/tmp/lower.jpg/d", "/tmp/lower.jpg/D.jpg"},
    };
    for (const auto& [chosen, saved] : cases) EXPECT_EQ(SnapshotFileName(chosen), saved) << chosen;
}

TEST(Snapshot, SavesTheVideoPanelWithItsCaptionAsJpeg) {
    FormHarness h;
    h.open();
    bool captionPainted = false;
    h.form->PaintRequested = [&] {
        h.form->FormPaint();
        // Once seen, the caption stays noted, because a later repaint without it would otherwise
        // reset the flag.
        captionPainted = captionPainted || h.form->ImageCaption.Shown;
    };
    std::filesystem::create_directory(h.folder.file("lower"));
    h.chooser.setNextPath(h.folder.file("lower/shot"));
    h.form->SaveJPGClick();
    EXPECT_TRUE(captionPainted);
    EXPECT_EQ(h.form->SnapshotCaption, 0);
    ASSERT_EQ(h.grabber.panelRequests.size(), 1u);
    EXPECT_EQ(h.grabber.panelRequests[0], std::make_pair(640 + 5, 480));
    ASSERT_EQ(h.chooser.requests.size(), 1u);
    EXPECT_EQ(h.chooser.requests[0].filter, "JPEG file |*.jpg");
    std::ifstream saved(h.folder.file("lower/SHOT.jpg"), std::ios::binary);
    ASSERT_TRUE(saved);
    // A JPEG file starts with the bytes FF D8. They are compared as unsigned because char may be
    // signed.
    char soi[2] = {};
    saved.read(soi, 2);
    EXPECT_EQ(uint8_t(soi[0]), 0xFF);
    EXPECT_EQ(uint8_t(soi[1]), 0xD8);
}

TEST(Snapshot, NeverOverwritesThePlayingRecording) {
    FormHarness h;
    h.open("cam.dvr");
    // The chosen name is saved as CAM.DVR.JPG, here a link to the recording.
    std::filesystem::create_symlink(h.folder.file("cam.dvr"), h.folder.file("CAM.DVR.JPG"));
    h.chooser.setNextPath(h.folder.file("cam.dvr.jpg"));
    h.form->SaveJPGClick();
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text, "File have been use!!");
    EXPECT_EQ(std::filesystem::file_size(h.folder.file("cam.dvr")), 16u);
}

// Saved by the save policy: a write-protected picture is refused and kept, the message naming
// it; a picture with a second hard link is written in place, so both names show the new one.
TEST(Snapshot, WriteProtectedPicturesAreKeptAndHardLinksStay) {
    FormHarness h;
    h.open();
    const std::string shot = h.folder.file("SHOT.jpg");
    h.folder.touch("SHOT.jpg");
    std::filesystem::permissions(shot, std::filesystem::perms(0444));
    h.chooser.setNextPath(h.folder.file("shot")); // saved as SHOT.jpg
    // Yes is answered so that the refusal comes from the save itself, not from the question about
    // replacing the file.
    h.messages.setNextAnswer(platform::IDYES);
    h.form->SaveJPGClick();
    ASSERT_EQ(h.messages.shown.size(), 2u); // replace it? then the refusal
    EXPECT_EQ(h.messages.shown[1].text, "Can not create file!!\n\n" + shot +
                                            ": permission denied\nThe file was left as it was.");
    EXPECT_EQ(std::filesystem::file_size(shot), 16u);

    std::filesystem::permissions(shot, std::filesystem::perms(0644));
    std::filesystem::create_hard_link(shot, h.folder.file("copy.jpg"));
    h.chooser.setNextPath(h.folder.file("shot"));
    h.messages.setNextAnswer(platform::IDYES);
    h.form->SaveJPGClick();
    // Only the question about replacing the file is added to the two earlier messages; this time
    // there is no refusal.
    EXPECT_EQ(h.messages.shown.size(), 3u);
    EXPECT_EQ(std::filesystem::hard_link_count(shot), 2u);
    // Swapping in a new file under the name "SHOT.jpg" would have left the old 16 bytes under this
    // one.
    EXPECT_GT(std::filesystem::file_size(h.folder.file("copy.jpg")), 16u);
    // The three entries are the recording, the picture and its second name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.folder.str()), {}), 3)
        << "no temporary left";
}

TEST(Snapshot, CancelledSavesNothing) {
    FormHarness h;
    h.open();
    h.form->SaveJPGClick();
    EXPECT_EQ(h.chooser.requests.size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.folder.str()), {}), 1);
}

TEST(Print, PrintsTheWholeWindowOrSaysThereIsNoPrinter) {
    FormHarness h;
    h.form->PrintClick(); // no recording: not even the dialog
    EXPECT_TRUE(h.printer.printed.empty());
    h.open();
    h.grabber.windowWidth = 700;
    h.grabber.windowHeight = 500;
    h.form->PrintClick();
    ASSERT_EQ(h.printer.printed.size(), 1u);
    EXPECT_EQ(h.printer.printed[0], (platform::PixelRect{0, 0, 700, 500}));
    EXPECT_EQ(h.form->Playing.load(), 0);

    h.printer.hasDefault = false;
    h.form->PrintClick();
    EXPECT_EQ(h.printer.printed.size(), 1u);
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text, "No Default Printer!");
    EXPECT_EQ(h.messages.shown[0].caption, "Warning");
    EXPECT_EQ(h.messages.shown[0].style & platform::MB_ICONMASK, platform::MB_ICONWARNING);
    EXPECT_EQ(h.messages.beeps.size(), 1u);

    // There is still no default printer, yet no second warning appears: cancelling the dialog ends
    // the print before the printer is looked for.
    h.printer.dialogAnswer = false;
    h.form->PrintClick();
    EXPECT_EQ(h.messages.shown.size(), 1u);
}

TEST(OpenWeb, OpensOnlyTheConfiguredWebAddress) {
    struct Case {
        std::string line; // in "config.ini"
        std::vector<std::string> opened;
    };
    // The setting's name is matched in either case. Only http and https addresses are opened, and
    // one with a semicolon and spaces in it is refused whole, not cut short.
    const std::vector<Case> cases = {
        {"", {}},
        {"WebAddress=http://192.168.1.20/", {"http://192.168.1.20/"}},
        {"webaddress=https://dvr.example:8443/index.html", {"https://dvr.example:8443/index.html"}},
        {"WebAddress=file:///etc/passwd", {}},
        {"WebAddress=javascript:alert(1)", {}},
        {"WebAddress=http://x/;rm -rf ~", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        player_test::TempFolder exe;
        // The unnamed stream is closed at the end of this statement, so the settings are on disk
        // before the form reads them.
        std::ofstream(exe.file("config.ini")) << "[Config]\nVideoFormat=0\n" << c.line << "\n";
        auto h = std::make_unique<FormHarness>(false, exe.str());
        h->form->OpenWebClick();
        EXPECT_EQ(h->web.opened, c.opened);
        // The form has to be gone before the file is read, so that settings saved on closing are
        // included. What the fake opened is checked before this, while the harness still exists.
        h.reset();
        // The player never drops the setting when it saves its own.
        std::ifstream saved(exe.file("config.ini"));
        const std::string text((std::istreambuf_iterator<char>(saved)), {});
        EXPECT_NE(text.find(c.line), std::string::npos);
    }
}

TEST(About, VersionCaptionKeepsTheLowEightBitsOfEachNumber) {
    EXPECT_EQ(VersionCaption(MakeFileVersion(1, 2, 3, 4)), "Version (1.2.3.4)");
    // 300 is 256 + 44 and shows as 44, 256 shows as 0, and 511 as 255.
    EXPECT_EQ(VersionCaption(MakeFileVersion(300, 2, 256, 511)), "Version (44.2.0.255)");
    TVeltLogoForm unread;
    // With no version to read, the caption keeps its design text, and a folder that does not exist
    // gives no logo path.
    unread.FormCreate("/nonexistent", std::nullopt);
    EXPECT_EQ(unread.LabelVer, "Version 1.0.0.0");
    EXPECT_EQ(unread.LogoPath, "");
}

TEST(About, ShowsTheBuildsVersionAndLogo) {
    FormHarness h;
    std::filesystem::create_directory(h.folder.file("Icon"));
    h.folder.touch("Icon/aboutlogo.BMP");
    TVeltLogoForm shown;
    // The model is copied inside the script because it is examined after the dialog has closed.
    h.about.script = [&](TVeltLogoForm& dialog) { shown = dialog; };
    h.form->About1Click();
    EXPECT_EQ(h.about.runs, 1);
    EXPECT_EQ(shown.LabelVer, VersionCaption(ProgramVersion()));
    EXPECT_EQ(shown.LogoPath, h.folder.file("Icon/aboutlogo.BMP"));
}

TEST(About, TheHiddenCaptionNeedsThePhraseExactly) {
    // The phrase has to stand at the very start with the same capitals, but more text may follow
    // it.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Kindly show us", true}, {"Kindly show us the caption", true}, {"kindly show us", false},
        {"Kindly show u", false}, {" Kindly show us", false},
    };
    for (const auto& [typed, shown] : cases) {
        TVeltLogoForm dialog;
        dialog.Memo1Change(typed);
        EXPECT_EQ(dialog.StaticTextLogoVisible, shown) << typed;
        if (shown) {
            EXPECT_EQ(std::make_pair(dialog.StaticTextLogoLeft, dialog.StaticTextLogoTop),
                      std::make_pair(40, 40));
        }
    }
}

} // namespace
