// The open-file list's window over the plain dialog: its buttons reach the form, its grid and
// captions show what the form holds; a screenshot is saved with the build's artefacts.
#include <filesystem>
#include <initializer_list>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <platform/ScriptedFileChooser.h>
#include <player/TFormOpenFile.h>

#include "OpenFileWindow.h"
#include <playertest/PlayerTestSupport.h>
#include "UserInput.h"

namespace {

// Tells recordings by the last four characters alone, in exactly two spellings, so "a.Dvr" would
// count as no recording. No file is read, and empty files will do.
class NamedProber final : public player::RecordingProber {
public:
    std::optional<player::ProbeInfo> ProbeRecordingFile(const std::string& path, int) override {
        // The length test comes first because size() - 4 would wrap round on a shorter path and
        // substr would then throw.
        if (path.size() < 4 ||
            (path.substr(path.size() - 4) != ".dvr" && path.substr(path.size() - 4) != ".DVR"))
            return std::nullopt;
        player::ProbeInfo info;
        info.StartTimeFound = true;
        // Only b.dvr lacks its end time, which puts one faulty row in the grid beside a good one.
        info.EndTimeFound = path.find("b.dvr") == std::string::npos;
        // The third value is the day of the week and the fourth the day, so this is 6 May 2024,
        // 07:08:09.
        info.StartTime = {2024, 5, 0, 6, 7, 8, 9, 0};
        info.EndTime = {2024, 5, 0, 6, 9, 30, 0, 0};
        return info;
    }
};

// The window, shown, over a form whose Browse picks A.DVR in a folder holding `names`.
class ShownOpenFileWindow {
public:
    explicit ShownOpenFileWindow(std::initializer_list<const char*> names)
        : form(chooser, prober, 0) {
        for (const char* name : names) folder.touch(name);
        chooser.setNextPath(folder.file("A.DVR"));
        form.FormCreate();
        window = std::make_unique<OpenFileWindow>(nullptr, form);
        window->show();
    }

    // The order of these members matters: the form is built from the chooser and the prober, and
    // the window from the form. Destruction runs the other way, so the window goes before the form
    // it refers to.
    player_test::TempFolder folder;
    platform::ScriptedFileChooser chooser;
    NamedProber prober;
    player::TFormOpenFile form;
    std::unique_ptr<OpenFileWindow> window;
};

TEST(OpenFileWindow, BrowseAndSearchShowInTheGrid) {
    ShownOpenFileWindow shown({"A.DVR", "b.dvr", "c.mpg", "d.dat"});
    OpenFileWindow& window = *shown.window;
    player::TFormOpenFile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Open File List");
    user_input::click(window.browseButton());
    user_input::click(window.searchButton());
    QTableWidget* grid = window.grid();
    // Four files give three rows, as d.dat is not listed.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), "A.DVR");
    EXPECT_EQ(grid->item(1, 2)->text(), "get fault!");
    EXPECT_EQ(grid->item(2, 0)->text(), "c.mpg");
    // The prober returned nullopt for c.mpg, which leaves the time cell blank; "get fault!" is for
    // a probed recording with a time missing.
    EXPECT_EQ(grid->item(2, 1)->text(), "");
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Type");
    QApplication::processEvents();
    std::filesystem::create_directories(PLAYER_ARTIFACT_DIR);
    EXPECT_TRUE(window.grab().toImage().save(QString::fromUtf8(PLAYER_ARTIFACT_DIR) +
                                             "/vistrel-open-file-list.png"));
    window.close();
    EXPECT_EQ(form.FormClose(), 2); // closed without Open
}

// A click on a row shows its file; a double click opens it and closes the window.
TEST(OpenFileWindow, ARowsClickShowsItAndItsDoubleClickOpensIt) {
    ShownOpenFileWindow shown({"A.DVR", "b.dvr", "c.mpg"});
    OpenFileWindow& window = *shown.window;
    player::TFormOpenFile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    user_input::click(window.browseButton());
    QTableWidget* grid = window.grid();
    // Browse alone fills the list here, without Search. The assertion also guards the item() calls
    // below, which give null for a row that is not there.
    ASSERT_EQ(grid->rowCount(), 3);
    // visualItemRect() answers in the viewport's coordinates, so the clicks go to the viewport and
    // not to the grid around it.
    const QPoint secondRow = grid->visualItemRect(grid->item(1, 0)).center();
    user_input::click(grid->viewport(), secondRow);
    EXPECT_EQ(form.FileName, "b.dvr");
    EXPECT_EQ(form.StaticTextFileName, shown.folder.file("b.dvr"));
    const QPoint thirdRow = grid->visualItemRect(grid->item(2, 0)).center();
    user_input::doubleClick(grid->viewport(), thirdRow);
    EXPECT_FALSE(window.isVisible());
    const player::OpenFileChoice choice = form.Result();
    EXPECT_TRUE(choice.Accepted);
    EXPECT_EQ(choice.FileName, shown.folder.file("c.mpg"));
}

} // namespace
