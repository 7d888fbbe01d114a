// The open-file list: listing, probing, searching and closing, and how LoadFileClick runs it.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <platform/ScriptedFileChooser.h>
#include <player/TFormOpenFile.h>

#include <playertest/PlayerTestSupport.h>

namespace {

using player::GridRow;
using player::TFormOpenFile;
using player_test::FormHarness;
using player_test::TempFolder;

// Probes by name: ".dvr" files (any case) open; "nostart"/"noend" in the name lose that time.
class FakeProber final : public player::RecordingProber {
public:
    // Paths in the order they were asked for, refused ones too. The tests compare its size before
    // and after a selection to tell a fresh probe from a read of the grid.
    std::vector<std::string> probed;
    // The answer comes from the name alone and the disk is never read, so the empty files made by
    // touch() are enough. The format argument is ignored.
    std::optional<player::ProbeInfo> ProbeRecordingFile(const std::string& path, int) override {
        probed.push_back(path);
        const std::string name = std::filesystem::path(path).filename().string();
        std::string upper = name;
        // The cast matters: toupper is undefined for a negative char, which a non-ASCII byte in a
        // path can be.
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (upper.find(".DVR") == std::string::npos) return std::nullopt;
        player::ProbeInfo info;
        // "f_noend.dvr" still probes as a recording: its start is found and its end is not.
        info.StartTimeFound = upper.find("NOSTART") == std::string::npos;
        info.EndTimeFound = upper.find("NOEND") == std::string::npos;
        // kStart shows the order: 2024, 5, then 6 as the day and 7, 8, 9 as the time. The zeros in
        // third and last place do not appear in the text.
        info.StartTime = {2024, 5, 0, 6, 7, 8, 9, 0};
        info.EndTime = {2024, 5, 0, 6, 8, 0, 0, 0};
        // Tested on the upper-cased name: "A.DVR" is PAL, "b.dvr" and "f_noend.dvr" are NTSC.
        info.IsPal = upper[0] == 'A';
        return info;
    }
};

// A form over a real folder, with a scripted chooser and the name-based prober. The folder is
// filled before FormCreate(), but the form lists it only once a browse has picked a file there.
struct DialogFixture {
    explicit DialogFixture(int videoFormat = 0) : form(chooser, prober, videoFormat) {
        for (const char* name : {"b.dvr", "A.DVR", "c.mpg", "d.dat"}) folder.touch(name);
        std::filesystem::create_directory(folder.file("e.dvr")); // a folder is not listed
        form.FormCreate();
    }
    // The form keeps its folder with the closing slash, so expected paths are dir() plus a bare
    // name.
    std::string dir() const { return folder.str() + "/"; }
    // The path has to be set first, because the click asks the chooser for it at once.
    void browse(const std::string& name) {
        chooser.setNextPath(folder.file(name));
        form.SpeedButtonBrowseClick();
    }
    // The first column without row 0, which holds the titles. An empty listing still gives one
    // empty name, since the grid keeps a blank row under the titles.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (size_t row = 1; row < form.StringGridFileList.size(); ++row)
            out.push_back(form.StringGridFileList[row][0]);
        return out;
    }

    // The order of these members counts: form is built from chooser and prober, so it comes after
    // them and is destroyed before them.
    TempFolder folder;
    platform::ScriptedFileChooser chooser;
    FakeProber prober;
    TFormOpenFile form;
};

const std::string kStart = "2024/05/06 07:08:09";
const std::string kEnd = "2024/05/06 08:00:00";

TEST(OpenFileList, CreateTitlesTheGridAndSetsTheFilter) {
    DialogFixture f;
    EXPECT_EQ(f.form.OpenDeviceDialogFilter, "DVR files |*.dvr;*.mpg;*.mpeg;*.dat");
    EXPECT_EQ(f.form.StringGridFileList[0],
              (GridRow{"File Name", "Start Time", "End Time", "Type"}));
    // The titles and one blank row: the grid does not shrink below two rows, even with nothing
    // listed.
    EXPECT_EQ(f.form.RowCount(), 2);
    EXPECT_TRUE(f.form.SearchEnabled);
    EXPECT_TRUE(f.form.TypeVisible);
}

TEST(OpenFileList, BrowseProbesTheFileAndListsTheFolder) {
    DialogFixture f;
    f.browse("A.DVR");
    // "d.dat" passes the chooser's filter but is not listed, and neither is the folder "e.dvr".
    EXPECT_EQ(f.names(), (std::vector<std::string>{"A.DVR", "b.dvr", "c.mpg"}));
    EXPECT_EQ(f.form.Folder, f.dir());
    EXPECT_EQ(f.form.FileName, "A.DVR");
    EXPECT_EQ(f.form.StaticTextFileName, f.dir() + "A.DVR");
    EXPECT_EQ(f.form.StaticTextStartTime, kStart);
    EXPECT_EQ(f.form.StaticTextEndTime, kEnd);
    EXPECT_EQ(f.form.StaticTextType, "PAL");
    // Bold marks a folder whose rows have not been searched yet; a finished search takes it away.
    EXPECT_TRUE(f.form.SearchBold);
    ASSERT_EQ(f.chooser.requests.size(), 1u);
    EXPECT_EQ(f.chooser.requests[0].filter, "DVR files |*.dvr;*.mpg;*.mpeg;*.dat");
    // The prober returns nothing for this name, so the times and type left from A.DVR must be
    // emptied rather than stay beside the new file.
    f.browse("c.mpg");
    EXPECT_EQ(f.form.StaticTextStartTime, "");
    EXPECT_EQ(f.form.StaticTextEndTime, "");
    EXPECT_EQ(f.form.StaticTextType, "");
}

TEST(OpenFileList, CancelledBrowseChangesNothing) {
    DialogFixture f;
    f.chooser.setNextCancel();
    f.form.SpeedButtonBrowseClick();
    EXPECT_EQ(f.form.Folder, "");
    EXPECT_TRUE(f.prober.probed.empty());
}

TEST(OpenFileList, SearchFillsTheDvrRowsOnly) {
    DialogFixture f;
    // Made before the browse, since that is when the folder is listed; the search only fills rows
    // that are already there.
    f.folder.touch("f_noend.dvr");
    f.browse("b.dvr");
    int rowsDone = 0;
    // The callback runs once a row, after the position has moved on, so it sees 1, 2, 3, 4 while
    // the bar is still visible.
    f.form.SpeedButtonSearchClick([&] {
        ++rowsDone;
        EXPECT_TRUE(f.form.ProgressVisible);
        EXPECT_EQ(f.form.ProgressPosition, rowsDone);
    });
    // c.mpg counts as a step too, though its row stays blank: four rows, four calls.
    EXPECT_EQ(rowsDone, 4);
    EXPECT_EQ(f.form.ProgressMax, 4);
    EXPECT_FALSE(f.form.ProgressVisible);
    EXPECT_FALSE(f.form.SearchBold);
    EXPECT_EQ(f.form.Searched, 1);
    const auto& grid = f.form.StringGridFileList;
    EXPECT_EQ(grid[1], (GridRow{"A.DVR", kStart, kEnd, "PAL"}));
    EXPECT_EQ(grid[2], (GridRow{"b.dvr", kStart, kEnd, "NTSC"}));
    EXPECT_EQ(grid[3], (GridRow{"c.mpg", "", "", ""}));
    // A time that was not found is replaced by the fault text in its own cell; the start and the
    // type are filled as usual.
    EXPECT_EQ(grid[4], (GridRow{"f_noend.dvr", kStart, "get fault!", "NTSC"}));
}

TEST(OpenFileList, SelectingAfterASearchUsesTheGrid) {
    DialogFixture f;
    f.browse("b.dvr");
    f.form.SpeedButtonSearchClick();
    // Counted after the browse and the search, which both probe, so that a difference can come
    // only from the selection.
    const size_t probes = f.prober.probed.size();
    f.form.StringGridFileListSelectCell(1);
    EXPECT_EQ(f.prober.probed.size(), probes);
    EXPECT_EQ(f.form.FileName, "A.DVR");
    EXPECT_EQ(f.form.OpenDeviceDialogFileName, f.dir() + "A.DVR");
    EXPECT_EQ(f.form.StaticTextType, "PAL");
    // The grid ends at row 3 here. A row past the end is ignored and the earlier choice stands.
    f.form.StringGridFileListSelectCell(9); // no such row
    EXPECT_EQ(f.form.FileName, "A.DVR");
}

TEST(OpenFileList, BrowsingTheSameFolderKeepsResultsButProbesOnSelect) {
    DialogFixture f;
    f.browse("b.dvr");
    f.form.SpeedButtonSearchClick();
    f.browse("A.DVR");
    // The browse drops the searched state but not the rows. Selecting therefore probes again
    // instead of trusting the old cells, as the one extra probe below shows.
    EXPECT_EQ(f.form.Searched, 0);
    EXPECT_FALSE(f.form.SearchBold);
    EXPECT_EQ(f.form.StringGridFileList[2], (GridRow{"b.dvr", kStart, kEnd, "NTSC"}));
    const size_t probes = f.prober.probed.size();
    f.form.StringGridFileListSelectCell(2);
    EXPECT_EQ(f.prober.probed.size(), probes + 1);
    EXPECT_EQ(f.prober.probed.back(), f.dir() + "b.dvr");
}

TEST(OpenFileList, ANewFolderClearsTheGrid) {
    DialogFixture f;
    f.browse("b.dvr");
    f.form.SpeedButtonSearchClick();
    TempFolder other;
    other.touch("z.DvR");
    f.chooser.setNextPath(other.file("z.DvR"));
    f.form.SpeedButtonBrowseClick();
    EXPECT_TRUE(f.form.SearchBold);
    EXPECT_EQ(f.names(), std::vector<std::string>{"z.DvR"});
    // Browsing probes the chosen file for the captions only; its row in the grid stays blank until
    // a search.
    EXPECT_EQ(f.form.StringGridFileList[1], (GridRow{"z.DvR", "", "", ""}));
    // The chosen path names a file that does not exist, in a folder with nothing to list: the old
    // row must go and the blank one come back.
    TempFolder empty;
    f.chooser.setNextPath(empty.file("x.dvr"));
    f.form.SpeedButtonBrowseClick();
    EXPECT_EQ(f.form.RowCount(), 2);
    EXPECT_EQ(f.form.StringGridFileList[1], GridRow{});
}

TEST(OpenFileList, FixedFormatHidesTheTypeUntilBrowsed) {
    // With a format other than 0 the type is left out throughout: no column title, no caption, and
    // an empty cell after the search, although the prober reports A.DVR as PAL. Searching and the
    // grid wait for a first browse.
    DialogFixture f(/*videoFormat=*/1);
    EXPECT_EQ(f.form.StringGridFileList[0][3], "");
    EXPECT_FALSE(f.form.SearchEnabled);
    EXPECT_FALSE(f.form.GridEnabled);
    EXPECT_FALSE(f.form.TypeVisible);
    f.browse("A.DVR");
    EXPECT_TRUE(f.form.SearchEnabled);
    EXPECT_TRUE(f.form.GridEnabled);
    EXPECT_EQ(f.form.StaticTextType, "");
    f.form.SpeedButtonSearchClick();
    EXPECT_EQ(f.form.StringGridFileList[1][3], "");
}

// FormClose() gives 1 for an accepted file and 2 otherwise. Open without a chosen file still ends
// as 2, while c.mpg is accepted although it did not probe: the dialog does not judge the file.
TEST(OpenFileList, CloseRule) {
    struct Case {
        const char* browse; // null: nothing chosen
        int choice;         // 1 Open / double click, 2 Cancel, 0 the close box alone
        int result;
    };
    const Case cases[] = {
        {nullptr, 1, 2}, {"b.dvr", 1, 1}, {"b.dvr", 2, 2}, {"b.dvr", 0, 2}, {"c.mpg", 1, 1},
    };
    for (const Case& c : cases) {
        // A new form for each case, so that no earlier file or button carries over.
        DialogFixture f;
        if (c.browse) f.browse(c.browse);
        if (c.choice == 1) f.form.BitBtnOkClick();
        if (c.choice == 2) f.form.BitBtnCancelClick();
        EXPECT_EQ(f.form.FormClose(), c.result) << (c.browse ? c.browse : "-") << c.choice;
    }
    DialogFixture f;
    f.browse("b.dvr");
    // A double click on the grid stands for Open. The result then holds the full path of the file,
    // but bare names for the listing.
    f.form.StringGridFileListDblClick();
    const player::OpenFileChoice choice = f.form.Result();
    EXPECT_TRUE(choice.Accepted);
    EXPECT_EQ(choice.FileName, f.dir() + "b.dvr");
    EXPECT_EQ(choice.Folder, f.dir());
    EXPECT_EQ(choice.Names, (std::vector<std::string>{"A.DVR", "b.dvr", "c.mpg"}));
}

// A dialog for LoadFileClick that probes the given files through the form, then answers.
class ScriptedOpenFileList final : public player::OpenFileListDialog {
public:
    explicit ScriptedOpenFileList(FormHarness& harness) : h(harness) {}
    player::OpenFileChoice Run(int videoFormat) override {
        // Noted before the probes, which replace the form's source: the play thread must not be
        // using it by then.
        threadStoppedDuringRun = !h.form->Thread().Running() || h.form->Thread().Finished();
        for (const std::string& path : probes)
            probeResults.push_back(h.form->ProbeRecordingFile(path, videoFormat).has_value());
        return answer;
    }
    FormHarness& h;
    std::vector<std::string> probes;
    std::vector<bool> probeResults;
    // Left as it is built, this is a cancel; the tests that open a file fill it in.
    player::OpenFileChoice answer;
    bool threadStoppedDuringRun = false;
};

// Probing goes through the form's own source, so by the time the dialog is cancelled a.dvr is no
// longer loaded. The form has to open it again, seek to the old place, restore play or pause and
// start the thread. Both play states are run, as a reopen that always played would pass with only
// the first.
TEST(LoadFile, CancelAfterAProbeReopensTheRecordingWhereItWas) {
    for (const bool playing : {true, false}) {
        FormHarness h(/*threaded=*/true);
        // The probe's source takes the memory of the one it replaced, as it does in a build
        // without ASan: the form must still see that the recording was replaced.
        h.sameAddressSources = true;
        ScriptedOpenFileList dialog(h);
        h.openFileList.target = &dialog;
        h.open("a.dvr");
        // Checks the setup: unless the first source sits at the shared address, the test would not
        // cover a replacement that the pointer cannot show.
        ASSERT_EQ(static_cast<const void*>(h.form->ActiveImageData.get()),
                  player_test::SameAddressFakeSource::Address());
        // Opening starts play, so one click pauses it.
        if (!playing) h.form->PlayClick();
        h.form->ActiveImageData->FilePos = 123456;
        h.folder.touch("b.DVR");
        h.folder.touch("c.mpg");
        dialog.probes = {h.folder.file("b.DVR"), h.folder.file("c.mpg"), h.folder.file("gone.dvr")};
        h.form->LoadFileClick();
        EXPECT_TRUE(dialog.threadStoppedDuringRun);
        // b.DVR probes; c.mpg exists but is of another type, and gone.dvr was never created.
        EXPECT_EQ(dialog.probeResults, (std::vector<bool>{true, false, false}));
        EXPECT_EQ(h.form->FileOpen.load(), 1);
        EXPECT_EQ(h.form->Playing.load(), playing ? 1 : 0);
        EXPECT_EQ(h.form->OpenFileType, player::kKindDvr);
        EXPECT_EQ(h.source().FileName, h.folder.file("a.dvr"));
        // Where it stood when the dialog opened (the thread may have stepped on before that).
        ASSERT_EQ(h.source().positionSeeks.size(), 1u);
        EXPECT_GE(h.source().positionSeeks[0], 123456u);
        EXPECT_TRUE(h.form->Thread().Running());
        EXPECT_EQ(static_cast<const void*>(h.form->ActiveImageData.get()),
                  player_test::SameAddressFakeSource::Address());
    }
}

TEST(LoadFile, CancelAfterAProbeWithNothingOpenLeavesNothingOpen) {
    FormHarness h;
    ScriptedOpenFileList dialog(h);
    h.openFileList.target = &dialog;
    h.folder.touch("b.DVR");
    dialog.probes = {h.folder.file("b.DVR")};
    h.form->LoadFileClick();
    EXPECT_EQ(h.form->FileOpen.load(), 0);
    EXPECT_EQ(h.form->OpenFileType, player::kKindNone);
    // The cast gives null for an empty pointer as well as for another type, so this holds as long
    // as the probe's source is gone.
    EXPECT_EQ(dynamic_cast<player_test::FakeFrameSource*>(h.form->ActiveImageData.get()), nullptr);
}

TEST(LoadFile, OpenTakesTheChoiceAndThePlayList) {
    FormHarness h;
    ScriptedOpenFileList dialog(h);
    h.openFileList.target = &dialog;
    h.folder.touch("b.dvr");
    dialog.probes = {h.folder.file("b.dvr")};
    // Accepted, folder, bare names, then the full path of the chosen file. The form joins folder
    // and names into the play list checked below.
    dialog.answer = {true, h.folder.str() + "/", {"a.dvr", "b.dvr"}, h.folder.file("b.dvr")};
    h.form->LoadFileClick();
    EXPECT_EQ(h.form->FileOpen.load(), 1);
    EXPECT_EQ(h.form->Playing.load(), 1);
    EXPECT_EQ(h.source().FileName, h.folder.file("b.dvr"));
    EXPECT_EQ(h.form->PlayList,
              (std::vector<std::string>{h.folder.file("a.dvr"), h.folder.file("b.dvr")}));
}

TEST(LoadFile, ARecordingOf4GiBOrMoreChosenInTheDialogIsRefusedAndWhatPlayedComesBack) {
    FormHarness h;
    ScriptedOpenFileList dialog(h);
    h.openFileList.target = &dialog;
    h.open("a.dvr");
    h.form->ActiveImageData->FilePos = 70000;
    { std::ofstream create(h.folder.file("big.dvr")); }
    // 4294967296 + 512 bytes: cut to 32 bits the size would read as 512, so a narrow size would
    // let the file through. The shift needs the wide type, as 32 is too far for an int.
    std::filesystem::resize_file(h.folder.file("big.dvr"), (uintmax_t(1) << 32) + 512);
    h.folder.touch("b.dvr");
    // Browsing probed another file; the large one probes as nothing.
    dialog.probes = {h.folder.file("b.dvr"), h.folder.file("big.dvr")};
    dialog.answer = {
        true, h.folder.str() + "/", {"a.dvr", "b.dvr", "big.dvr"}, h.folder.file("big.dvr")};
    h.form->LoadFileClick();
    EXPECT_EQ(dialog.probeResults, (std::vector<bool>{true, false}));
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text.find(h.folder.file("big.dvr") +
                                            "\nis larger than 4 GB and cannot be played"),
              0u)
        << h.messages.shown[0].text;
    EXPECT_EQ(h.source().FileName, h.folder.file("a.dvr"));
    ASSERT_EQ(h.source().positionSeeks.size(), 1u);
    // The exact place is expected here, where the threaded test above can give only a lower bound.
    EXPECT_EQ(h.source().positionSeeks[0], 70000u);
    EXPECT_EQ(h.form->FileOpen.load(), 1);
    EXPECT_EQ(h.form->Playing.load(), 1);
    EXPECT_TRUE(h.form->PlayList.empty()) << "the play list of the refused choice is not taken";
}

TEST(LoadFile, ProbeSetsTheFileAndFormat) {
    FormHarness h;
    h.folder.touch("x.Dvr");
    const auto info = h.form->ProbeRecordingFile(h.folder.file("x.Dvr"), 2);
    ASSERT_TRUE(info);
    EXPECT_EQ(h.form->OpenFileType, player::kKindDvr);
    EXPECT_EQ(h.source().FileName, h.folder.file("x.Dvr"));
    EXPECT_EQ(h.source().VideoFormat, 2);
    // The generation tells whether the source was replaced, which its address cannot. A probe that
    // is refused must leave the number, and so the loaded x.Dvr, as it was.
    const uint64_t before = h.form->ActiveImageData.Generation();
    EXPECT_FALSE(h.form->ProbeRecordingFile(h.folder.file("x.mpg"), 0));
    EXPECT_EQ(h.form->ActiveImageData.Generation(), before);
}

} // namespace
