// The whole program on the offscreen platform with scripted dialogs: its window, the commands
// through the frame, the system clipboard between two copies, opening files and dropped files.
#include "installer/FenwitProgram.h"

#include "installer/FenwitCommands.h"
#include "installer/FwpArchive.h"
#include "platform/QtEventLoop.h"
#include "platform/ScriptedFileChooser.h"

#include <testsupport/TempDir.h>
#include "UserInput.h"
#include <installertest/ViewTestKit.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

using testsupport::TempDir;

using namespace installer;
using namespace installer::test;

namespace {

// One copy of the installer. clipboard null: the system clipboard (QtClipboard).
struct Installer {
    // The program keeps using these fakes, so they are declared before it and destroyed after it.
    // Likewise net stands before exchanges, which is built on it.
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser files;
    platform::FakeUrlOpener urls;
    MemoryRecentFileStore recent;
    ScriptedViewDialogs dialogs;
    FakeNetwork net;
    FakeExchangeRunner exchanges{net};
    FenwitProgram program;

    Installer(platform::EventLoop& loop, platform::ClipboardService* clipboard)
        : program(loop, FenwitServices{&messages, &files, clipboard, &urls, &recent, &exchanges,
                                       &dialogs}) {
        // Starts with no file named, which gives an untitled document and shows the window. EXPECT
        // is used because a fatal assertion cannot return from a constructor.
        EXPECT_TRUE(program.InitInstance({}));
    }
    CMainFrame& Frame() { return program.GetMainFrame(); }
    DeviceListWidget& List() { return Frame().List(); }
    // Puts devices straight into the document without running a command, so the view and the
    // actions have to be refreshed by hand. The document does not count as modified afterwards.
    void List(const std::vector<CServerProp>& devices) {
        for (const CServerProp& d : devices) program.GetApp().GetDocument().AddOrReplace(d, false);
        program.GetView().OnUpdate();
        Frame().UpdateCommandUI();
    }
};

// The loop, clipboard and folder belong to the fixture and so outlive the Installer that a test
// makes in its body.
class FenwitProgramTest : public ::testing::Test {
protected:
    platform::QtEventLoop loop;
    platform::FakeClipboard clipboard;
    TempDir dir;
};

QStringList MenuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions()) titles << action->text();
    return titles;
}

} // namespace

// Pins the texts and shortcuts a user meets in a freshly opened window, before there is a device
// in the list.
TEST_F(FenwitProgramTest, MainWindowHasItsTitleMenusToolbarColumnsAndStatusBar) {
    Installer fenwit(loop, &clipboard);
    CMainFrame& frame = fenwit.Frame();
    EXPECT_EQ(frame.windowTitle(), "Untitled - Fenwit");
    EXPECT_EQ(MenuTitles(frame.menuBar()),
              (QStringList{"&File", "&Edit", "&View", "&Tool", "&Help"}));
    EXPECT_EQ(frame.ToolBar()->actions().size(), 13);
    EXPECT_EQ(frame.Action(ID_SEARCH)->text(), "&Search Network Device");
    EXPECT_EQ(frame.Action(ID_SEARCH)->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_EQ(frame.Action(ID_SEARCH)->statusTip(), "Serach All Network Device");
    // The comparison includes the order: the first shortcut is the one Qt shows beside the menu
    // entry.
    EXPECT_EQ(frame.Action(ID_EDIT_CUT)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}));
    QTreeWidgetItem* header = fenwit.List().headerItem();
    EXPECT_EQ(header->text(kColumnMac), "Mac Address");
    EXPECT_GE(fenwit.List().columnWidth(kColumnMac), 120); // the table's width is the least
    EXPECT_EQ(fenwit.List().selectionMode(), QAbstractItemView::ExtendedSelection);
    // Gathers the label texts by searching the status bar's children, so the test does not depend
    // on the order of the panes.
    const QStringList panes = [&] {
        QStringList texts;
        for (QLabel* label : frame.statusBar()->findChildren<QLabel*>()) texts << label->text();
        return texts;
    }();
    for (const char* pane : {"Ready", "CAP", "NUM", "SCRL"})
        EXPECT_TRUE(panes.contains(pane)) << pane;
}

// Checks the actions first with an empty list, where searching is possible but cutting and
// selecting are not, and then with one row highlighted and another one checked.
TEST_F(FenwitProgramTest, ActionsFollowTheViewsEnablingRules) {
    Installer fenwit(loop, &clipboard);
    CMainFrame& frame = fenwit.Frame();
    EXPECT_FALSE(frame.Action(ID_EDIT_CUT)->isEnabled());
    EXPECT_FALSE(frame.Action(ID_EDIT_SELECT_ALL)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_SEARCH)->isEnabled());
    fenwit.List(NumberedDevices(2));
    // Highlighting and checking are separate states of a row. Using different rows for them shows
    // that each is noticed without the other.
    fenwit.List().SetSelected(1, true);
    fenwit.List().SetCheck(0, true);
    QApplication::processEvents(); // the coalesced update after row changes
    EXPECT_TRUE(frame.Action(ID_EDIT_CUT)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_PROPERTY)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_BATCH_SETTING)->isEnabled());
    // Nothing has been copied to the fake clipboard yet, so there is nothing to paste.
    EXPECT_FALSE(frame.Action(ID_EDIT_PASTE)->isEnabled());

    const std::unique_ptr<QMenu> popup = frame.MakePopupMenu();
    QStringList entries;
    // Separators are actions too in Qt and would otherwise raise the count.
    for (QAction* action : popup->actions())
        if (!action->isSeparator()) entries << action->text();
    EXPECT_EQ(entries.size(), 13);
    EXPECT_TRUE(entries.contains("&Open Web"));
    EXPECT_TRUE(entries.contains("Batch Setting Selected..."));
}

// With no clipboard given, each program makes its own QtClipboard. Both reach the one system
// clipboard, which is how devices pass from the first window to the second.
TEST_F(FenwitProgramTest, CopyThenPasteBetweenTwoCopiesThroughTheSystemClipboard) {
    Installer first(loop, nullptr);
    Installer second(loop, nullptr);
    first.List(NumberedDevices(3));
    // Rows 0 and 2 leave a gap, so the paste has to bring devices 01 and 03 and not 02.
    first.List().SetSelected(0, true);
    first.List().SetSelected(2, true);
    // Shortcuts work only in the active window, so each window is activated before its key is
    // pressed.
    ShowActive(first.Frame());
    first.List().setFocus();
    QTest::keyClick(&first.List(), Qt::Key_C,
                    Qt::ControlModifier); // the command, not the list's own copy
    ShowActive(second.Frame());
    QApplication::processEvents(); // the clipboard's change reaches the second copy's enabling
    EXPECT_TRUE(second.Frame().Action(ID_EDIT_PASTE)->isEnabled());
    second.List().setFocus();
    QTest::keyClick(&second.List(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(second.List().GetItemCount(), 2);
    EXPECT_EQ(second.List().GetItemText(0, kColumnMac), "00-0c-29-00-00-01");
    EXPECT_EQ(second.List().GetItemText(1, kColumnMac), "00-0c-29-00-00-03");
    // Pasting changes the second document. The first stays unmodified, as neither filling it
    // through List nor copying from it counts as a change.
    EXPECT_TRUE(second.program.GetApp().GetDocument().IsModified());
    EXPECT_FALSE(first.program.GetApp().GetDocument().IsModified());
}

TEST_F(FenwitProgramTest, AFailedOpenLeavesAnEmptyViewAndAnUntitledWindow) {
    Installer fenwit(loop, &clipboard);
    // The list is filled first, so that the empty view at the end is the work of the failed open
    // and not just the starting state.
    fenwit.List(NumberedDevices(3));
    // The length 6 is given because the bytes contain zeros, at which a plain string literal would
    // end. The text after them breaks off early, so reading the file has to fail.
    dir.write("damaged.fwp",
              std::string("\xff\xff\x00\x00\x0e\x00", 6) + "CMapStringToOb" + "\x09");
    fenwit.files.setNextPath(dir.file("damaged.fwp"));
    ShowActive(fenwit.Frame());
    // Ctrl+O asks the scripted file chooser, which returns the path set above.
    QTest::keyClick(&fenwit.List(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(fenwit.List().GetItemCount(), 0);
    EXPECT_EQ(fenwit.program.GetApp().GetDocument().GetCount(), 0u);
    EXPECT_EQ(fenwit.Frame().windowTitle(), "Untitled - Fenwit");
    // Just one message: the failure is reported, and there was no question about saving since the
    // document was unmodified.
    EXPECT_EQ(fenwit.messages.shown.size(), 1u);
    // The commands are brought up to date as well, so Select All is off again for the empty list.
    EXPECT_FALSE(fenwit.Frame().Action(ID_EDIT_SELECT_ALL)->isEnabled());
}

TEST_F(FenwitProgramTest, ADroppedDeviceListOpensAndJoinsTheRecentFiles) {
    Installer fenwit(loop, &clipboard);
    DeviceMap map;
    for (const CServerProp& d : NumberedDevices(2)) map.emplace(d.MacText(), d);
    // The file is written with the program's own archive code, so it is a list that can be opened,
    // keyed by MAC text.
    const auto bytes = StoreDeviceMap(map);
    dir.write("dropped.fwp", std::string(bytes.begin(), bytes.end()));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file("dropped.fwp")))});
    // The events go straight to the frame and stand in for a drag from a file manager. The enter
    // event has to be accepted, since Qt delivers a real drop only after that.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&fenwit.Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&fenwit.Frame(), &drop);
    EXPECT_EQ(fenwit.List().GetItemCount(), 2);
    EXPECT_EQ(fenwit.Frame().windowTitle(), "dropped.fwp - Fenwit");
    QStringList fileMenu;
    // Hidden entries are left out, so the check is on what the user sees in the menu.
    for (QAction* action : fenwit.Frame().menuBar()->actions().first()->menu()->actions())
        if (action->isVisible()) fileMenu << action->text();
    // The & in front of the 1 makes the digit the key that picks the entry. The path is shortened
    // in the same way as the menu does it.
    EXPECT_TRUE(fileMenu.contains(QString::fromStdString(
        "&1 " + AbbreviatePath(dir.file("dropped.fwp"), RecentFileList::kMenuPathWidth))));
    // The placeholder entry gives way once there is a file to show.
    EXPECT_FALSE(fileMenu.contains("Recent File"));
}

// Two lists of one name in two folders: the File menu tells them apart, and the status bar
// shows the whole path of the item the mouse or the arrow keys highlight.
TEST_F(FenwitProgramTest, RecentFilesShowTheirPathsInTheMenuAndTheStatusBar) {
    Installer fenwit(loop, &clipboard);
    // An empty map still makes a file that opens, and the content does not matter here.
    const auto bytes = StoreDeviceMap(DeviceMap{});
    std::vector<std::string> paths;
    for (const char* site : {"siteA", "siteB"}) {
        // The long folder names push the path beyond the menu's width, so it has to be shortened,
        // yet the part that differs must survive.
        const std::string folder =
            "sites-of-the-northern-district/" + std::string(site) + "/cameras/main-building";
        std::filesystem::create_directories(dir.file(folder));
        dir.write(folder + "/list.fwp", std::string(bytes.begin(), bytes.end()));
        paths.push_back(dir.file(folder + "/list.fwp"));
        // Opened in the order siteA, siteB. The newest comes first in the menu, so recent[0]
        // belongs to paths[1] and recent[1] to paths[0].
        ASSERT_TRUE(fenwit.program.GetApp().OpenDocumentFile(paths.back()));
    }
    CMainFrame& frame = fenwit.Frame();
    ShowActive(frame);

    QMenuBar* bar = frame.menuBar();
    QMenu* file = bar->actions().first()->menu();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(bar->actions().first()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
    std::vector<QAction*> recent;
    // Picks the recent entries by their form: they begin with the & of their number and end with
    // the file name that both share.
    for (QAction* action : file->actions())
        if (action->isVisible() && action->text().startsWith('&') &&
            action->text().endsWith("/list.fwp"))
            recent.push_back(action);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_TRUE(recent[0]->text().contains("/siteB/")) << recent[0]->text().toStdString();
    EXPECT_TRUE(recent[1]->text().contains("/siteA/")) << recent[1]->text().toStdString();
    // The full path would be longer even without the number in front, so a smaller size proves
    // that the text was cut.
    EXPECT_LT(recent[1]->text().size(), qsizetype(paths[0].size())); // still shortened

    // The mouse on the second entry, then the Up arrow to the first.
    const QPoint second = file->actionGeometry(recent[1]).center();
    // Two moves, so that the pointer really travels within the entry; the menu highlights entries
    // as the mouse moves over them.
    QTest::mouseMove(file, second + QPoint(-8, 0));
    QTest::mouseMove(file, second);
    EXPECT_EQ(file->activeAction(), recent[1]);
    // The status bar has the whole path, while the menu shows only the shortened one.
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), paths[0]);
    QTest::keyClick(file, Qt::Key_Up);
    EXPECT_EQ(file->activeAction(), recent[0]);
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), paths[1]);
    // Closes the popup, which would otherwise still be open when the frame is destroyed.
    QTest::keyClick(file, Qt::Key_Escape);
    EXPECT_FALSE(file->isVisible());
}

// 5,000 video servers answer; a search lists the first 4,096 and says in the status bar how
// many answers it left out. The text outlasts the prompts of the toolbar buttons the mouse
// passes over, and tells of the latest search only: File > New and a search that finds one
// device leave no trace of it. Searches start by their key, Ctrl+F, from the list.
TEST_F(FenwitProgramTest, ASearchPastItsLimitSaysHowManyAnswersWereLeftOut) {
    // 4096 listed and 904 left out add up to the 5000 devices of the fake network.
    const std::string leftOut =
        "4096 devices listed; 904 more answers were left out (a search lists at most 4096 devices).";
    Installer fenwit(loop, &clipboard);
    const std::vector<CServerProp> devices = NumberedDevices(5000);
    for (const CServerProp& device : devices) fenwit.net.server.AddDevice({device});
    CMainFrame& frame = fenwit.Frame();
    ShowActive(frame);
    // Searches by key and returns the status bar's text. It can be read at once, because the
    // search has ended by the time keyClick returns.
    const auto search = [&] {
        fenwit.List().setFocus();
        QTest::keyClick(&fenwit.List(), Qt::Key_F, Qt::ControlModifier);
        return frame.MessageText().toStdString();
    };
    // Changes the devices from the second on and leaves the first as it is. With Silent a search
    // gets one answer, and with Reply it gets 5000 again.
    const auto onlyFirstAnswers = [&](tools::FakeBehaviour others) {
        for (tools::FakeDevice& device : fenwit.net.server.Devices().subspan(1))
            device.behaviour = others;
    };

    EXPECT_EQ(search(), leftOut);
    EXPECT_EQ(fenwit.List().GetItemCount(), 4096);
    QToolBar* toolbar = frame.ToolBar();
    QWidget* searchButton = toolbar->widgetForAction(frame.Action(ID_SEARCH));
    // The button's prompt covers the search result only while the mouse is over it; back on the
    // list, the result has to return.
    QTest::mouseMove(searchButton);
    EXPECT_EQ(frame.MessageText().toStdString(), "Serach All Network Device");
    QTest::mouseMove(&fenwit.List(), fenwit.List().rect().center());
    EXPECT_EQ(frame.MessageText().toStdString(), leftOut);

    fenwit.messages.setNextAnswer(platform::IDNO); // the search's devices are not saved
    ClickMenuItem(frame, "File", "New");
    EXPECT_EQ(fenwit.List().GetItemCount(), 0);
    // The text spoke of a list that is gone, so a new document clears it.
    EXPECT_EQ(frame.MessageText().toStdString(), "Ready");

    onlyFirstAnswers(tools::FakeBehaviour::Silent);
    EXPECT_EQ(search(), "Ready");
    EXPECT_EQ(fenwit.List().GetItemCount(), 1);

    onlyFirstAnswers(tools::FakeBehaviour::Reply);
    // Brings the text back, so the next search has something to clear without File > New doing it
    // first.
    EXPECT_EQ(search(), leftOut);
    onlyFirstAnswers(tools::FakeBehaviour::Silent);
    EXPECT_EQ(search(), "Ready"); // without New in between
    // One device answered, yet the rows stay: a search does not remove listed devices that are
    // silent this time. Only the text follows the latest search.
    EXPECT_EQ(fenwit.List().GetItemCount(), 4096);
}

// The edit made through the double click modifies the document, and that is why closing the window
// asks about saving.
TEST_F(FenwitProgramTest, DoubleClickRunsPropertyAndClosingAsksToSave) {
    Installer fenwit(loop, &clipboard);
    fenwit.List(NumberedDevices(1));
    fenwit.List().SetSelected(0, true);
    // Plays the property dialog: it changes the address and returns true, as if OK had been
    // pressed.
    fenwit.dialogs.propScripts.push_back([](CServerProp& prop, bool) {
        prop.SetFieldText(kFieldIpAddress, "10.9.9.9");
        return true;
    });
    ShowActive(fenwit.Frame());
    DoubleClickRow(fenwit.List(), 0, kColumnIpAddress);
    EXPECT_EQ(fenwit.dialogs.propCalls, 1);
    EXPECT_EQ(fenwit.List().GetItemText(0, kColumnIpAddress), "10.9.9.9");

    // Cancel has to stop the closing and keep the window, while No closes it and lets the change
    // go.
    fenwit.messages.setNextAnswer(platform::IDCANCEL);
    EXPECT_FALSE(fenwit.Frame().close());
    EXPECT_TRUE(fenwit.Frame().isVisible());
    fenwit.messages.setNextAnswer(platform::IDNO);
    EXPECT_TRUE(fenwit.Frame().close());
}

// Ctrl+A checks every row (Select All), even with the focus in the list, which would otherwise
// highlight every row.
TEST_F(FenwitProgramTest, KeysFromTheListReachTheCommands) {
    Installer fenwit(loop, &clipboard);
    fenwit.List(NumberedDevices(2));
    ShowActive(fenwit.Frame());
    fenwit.List().setFocus();
    QTest::keyClick(&fenwit.List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(CheckedRows(fenwit.List()).size(), 2u);
    // Select All must not highlight a row; that would be the list's own Ctrl+A at work.
    EXPECT_TRUE(SelectedRows(fenwit.List()).empty());
    fenwit.List().SetSelected(1, true);
    // Row changes update the actions with a delay. Without this the Delete action could still be
    // disabled when its key arrives.
    QApplication::processEvents();
    QTest::keyClick(&fenwit.List(), Qt::Key_Delete);
    // Both rows are checked but only one is highlighted, and one row remains: Delete goes by the
    // highlight, not by the check boxes.
    EXPECT_EQ(fenwit.List().GetItemCount(), 1);
}

// Saved for the CI artefacts, not compared.
TEST_F(FenwitProgramTest, ScreenshotOfTheMainWindowWithAFewDevices) {
    Installer fenwit(loop, &clipboard);
    std::vector<CServerProp> devices = {
        MakeDevice("00-0c-29-3a-b2-0a", "192.168.1.10", "255.255.255.0", "192.168.1.1", 80),
        MakeDevice("00-0c-29-3a-b2-5a", "192.168.1.11", "255.255.255.0", "192.168.1.1", 8080),
        MakeDevice("00-0c-29-3a-b2-e7", "192.168.1.12", "255.255.255.0", "192.168.1.1", 80),
    };
    fenwit.List(devices);
    // Checked, marked and highlighted rows are mixed so that the picture shows each state.
    fenwit.List().SetCheck(0, true);
    fenwit.List().SetCheck(1, true);
    fenwit.List().SetItemImage(1, kRowImageMark);
    fenwit.List().SetSelected(2, true);
    fenwit.Frame().resize(fenwit.Frame().width(),
                          260); // the width it opens with shows every column
    fenwit.Frame().show();
    QApplication::processEvents();
    const QPixmap shot = fenwit.Frame().grab();
    ASSERT_FALSE(shot.isNull());
    // mkpath also makes missing parent folders and succeeds when the folder is already there.
    ASSERT_TRUE(QDir().mkpath(FENWIT_ARTIFACT_DIR));
    EXPECT_TRUE(shot.save(QString(FENWIT_ARTIFACT_DIR) + "/fenwit-main-window.png"));
}

namespace {

// Twelve devices with every kind of model and the widest texts a column can show.
std::vector<CServerProp> TwelveDevices() {
    // High nibbles of the last MAC byte: every named model and two "Unknown".
    const int nibbles[12] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 15};
    std::vector<CServerProp> devices;
    for (int i = 0; i < 12; ++i) {
        // Room for 17 characters and the closing zero.
        char mac[18];
        // The nibble becomes the upper half of the last byte and d the lower: 8 gives 8 * 16 + 13
        // = 141, printed as 8d.
        std::snprintf(mac, sizeof mac, "%.2x-%.2x-%.2x-%.2x-%.2x-%.2x", 0xfd, 0xee, 0xdd, 0xcc,
                      0xbb, nibbles[i] * 16 + 0xd);
        CServerProp device =
            MakeDevice(mac, i == 0 ? "255.255.255.255" : "192.168.100." + std::to_string(200 + i),
                       "255.255.255.255", "192.168.188.254", i == 0 ? 65535 : 8080);
        // Fields 4 to 6 are the three DNS addresses, given the full 15 characters as well.
        for (int dns = 4; dns <= 6; ++dns) device.SetFieldText(dns, "208.167.222.222");
        devices.push_back(device);
    }
    return devices;
}

// No cell or title needs more room than its column has, as Qt's own delegate and header measure it.
void ExpectNothingElided(DeviceListWidget& list, const std::string& label) {
    // The label goes into each failure text, so it is clear which font was in use when a column
    // turned out too narrow.
    for (int column = 0; column < kColumnCount; ++column) {
        for (int row = 0; row < list.GetItemCount(); ++row) {
            const QModelIndex cell = list.model()->index(row, column);
            EXPECT_LE(list.sizeHintForIndex(cell).width(), list.columnWidth(column))
                << label << ", row " << row << ", column " << column << ": "
                << cell.data().toString().toStdString();
        }
        EXPECT_LE(list.header()->sectionSizeHint(column), list.columnWidth(column))
            << label << ", title " << column;
        // Fitting the texts may widen a column but never makes it narrower than the width in the
        // column table.
        EXPECT_GE(list.columnWidth(column), ViewColumns()[size_t(column)].width)
            << label << ", column " << column;
    }
}

} // namespace

TEST_F(FenwitProgramTest, TwelveDevicesAreReadableWithoutResizingAColumn) {
    Installer fenwit(loop, &clipboard);
    fenwit.List(TwelveDevices());
    // Rows 0, 3, 6 and 9 are checked; together with the mark and the highlight below, the widths
    // are tested on rows in different states.
    for (int row = 0; row < 12; row += 3) fenwit.List().SetCheck(row, true);
    fenwit.List().SetItemImage(4, kRowImageMark);
    fenwit.List().SetSelected(5, true);
    fenwit.Frame().show();
    QApplication::processEvents();
    DeviceListWidget& list = fenwit.List();
    ExpectNothingElided(list, "platform font");
    // The window opens wide enough for every column at once.
    EXPECT_LE(list.header()->length(), list.viewport()->width());
    EXPECT_EQ(list.GetItemText(0, kColumnIpAddress), "255.255.255.255");
    // The second device's last MAC byte is 1d, and its upper nibble 1 selects this model.
    EXPECT_EQ(list.GetItemText(1, kColumnModel), "2CH Server");

    const QPixmap shot = fenwit.Frame().grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(QDir().mkpath(FENWIT_ARTIFACT_DIR));
    EXPECT_TRUE(shot.save(QString(FENWIT_ARTIFACT_DIR) + "/fenwit-device-list.png"));

    // The widths follow the font rather than fixed pixels.
    for (int pointSize : {7, 14, 20}) {
        // Changes the font on the list after it is shown, so the columns have to be measured again
        // at each size and not just once at the start.
        QFont font = list.font();
        font.setPointSize(pointSize);
        list.setFont(font);
        QApplication::processEvents();
        ExpectNothingElided(list, std::to_string(pointSize) + " pt");
    }
}

// `fenwit pipe.fwp`: the window and the message naming the pipe come at once (no open waits
// for a writer), and the program runs on with a new document.
TEST_F(FenwitProgramTest, APipeOnTheCommandLineIsReportedOverTheWindow) {
    const std::string pipe = dir.file("pipe.fwp");
    // A pipe that nobody writes to: an ordinary open for reading would wait here without end.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser files;
    platform::FakeUrlOpener urls;
    MemoryRecentFileStore recent;
    ScriptedViewDialogs dialogs;
    FakeNetwork net;
    FakeExchangeRunner exchanges{net};
    // Built by hand, since Installer's constructor already runs InitInstance without arguments and
    // this test has to pass the pipe's path.
    FenwitProgram program(
        loop, FenwitServices{&messages, &files, &clipboard, &urls, &recent, &exchanges, &dialogs});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(program.InitInstance({pipe}));
    // A generous limit that only has to tell an immediate refusal from an open that hangs.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(program.GetMainFrame().isVisible());
    // Fatal, because the next check reads the first message and there has to be one.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Failed to open document.\n\ncannot open " + pipe +
                                          ": not a regular file (a pipe, a socket or a device)");
    EXPECT_EQ(program.GetApp().GetDocument().GetCount(), 0u);
}
