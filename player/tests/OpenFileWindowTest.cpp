// The open-file list's window over the plain dialog: its buttons reach the form, its grid and
// captions show what the form holds; a screenshot is saved with the build's artefacts.
#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <platform/ScriptedFileChooser.h>
#include <player/TFormOpenFile.h>

#include "OpenFileWindow.h"
#include "PlayerTestSupport.h"

namespace {

class NamedProber final : public player::RecordingProber {
public:
    std::optional<player::ProbeInfo> ProbeRecordingFile(const std::string& path, int) override {
        if (path.size() < 4 || (path.substr(path.size() - 4) != ".dvr" && path.substr(path.size() - 4) != ".DVR"))
            return std::nullopt;
        player::ProbeInfo info;
        info.StartTimeFound = true;
        info.EndTimeFound = path.find("b.dvr") == std::string::npos;
        info.StartTime = {2024, 5, 0, 6, 7, 8, 9, 0};
        info.EndTime = {2024, 5, 0, 6, 9, 30, 0, 0};
        return info;
    }
};

TEST(OpenFileWindow, BrowseAndSearchShowInTheGrid) {
    player_test::TempFolder folder;
    for (const char* name : {"A.DVR", "b.dvr", "c.mpg", "d.dat"}) folder.touch(name);
    platform::ScriptedFileChooser chooser;
    chooser.setNextPath(folder.file("A.DVR"));
    NamedProber prober;
    player::TFormOpenFile form(chooser, prober, 0);
    form.FormCreate();
    OpenFileWindow window(nullptr, form);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Open File List");
    window.browseButton()->click();
    window.searchButton()->click();
    QTableWidget* grid = window.grid();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), "A.DVR");
    EXPECT_EQ(grid->item(1, 2)->text(), "get fault!");
    EXPECT_EQ(grid->item(2, 0)->text(), "c.mpg");
    EXPECT_EQ(grid->item(2, 1)->text(), "");
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Type");
    QApplication::processEvents();
    std::filesystem::create_directories(PLAYER_ARTIFACT_DIR);
    EXPECT_TRUE(window.grab().toImage().save(QString::fromUtf8(PLAYER_ARTIFACT_DIR) +
                                             "/vistrel-open-file-list.png"));
    window.close();
    EXPECT_EQ(form.FormClose(), 2);  // closed without Open
}

} // namespace
