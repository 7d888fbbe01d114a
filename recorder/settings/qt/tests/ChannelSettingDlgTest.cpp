// The Channel Setting dialog offscreen with scripted message boxes, file dialogs and clipboard:
// OK and Cancel, dragging tabs, setting files, the paste and the file browser. Its picture is
// saved as an artefact of the build (artifacts/ in the build folder).
#include "recorder/CChannelSettingDlg.h"

#include "platform/FakeClipboard.h"
#include "platform/QtEventLoop.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedMessageBox.h"
#include "recorder/PlatformStreamSocket.h"
#include "recorder/preview/CPreviewWnd.h"
#include <recordertest/FakeCamera.h>
#include <jpegtest/JpegFixtures.h>
#include <recordertest/StreamFixtures.h>
#include <recordertest/TempDir.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace recorder {
namespace {

using test::FakeCamera;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Holds the scripted services behind each dialog. The socket factory starts out null; the one test
// with live cameras sets it.
class ChannelSettingDlgTest : public ::testing::Test {
protected:
    ChannelSettingDlgTest() : services{boxes, files, clipboard, nullptr} {}

    // The texts of all boxes so far, in the order shown, so a test can compare the whole sequence
    // and not just the last one.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.shown) texts.push_back(box.text);
        return texts;
    }
    // A copy of the table's raw bytes: comparing two images also catches changes in fields a test
    // does not name.
    static std::vector<uint8_t> imageOf(const ChannelTable& table) {
        return std::vector<uint8_t>(table.bytes().begin(), table.bytes().end());
    }
    // Presses on one tab and lets go over another tab, or beside the tabs (-1).
    static void drag(CChannelTabCtrl* tabs, int from, int onto) {
        const QPoint start = tabs->tabRect(from).center();
        QTest::mousePress(tabs, Qt::LeftButton, {}, start);
        // For -1 the point lies 40 pixels to the right of the last tab, at half the strip's
        // height; the check below makes sure that it really hits no tab, or the one intended.
        const QPoint to =
            onto >= 0 ? tabs->tabRect(onto).center()
                      : QPoint(tabs->tabRect(tabs->count() - 1).right() + 40, tabs->height() / 2);
        ASSERT_EQ(tabs->tabAt(to), onto);
        QTest::mouseMove(tabs, (start + to) / 2); // with the button held
        QTest::mouseMove(tabs, to);
        QTest::mouseRelease(tabs, Qt::LeftButton, {}, to);
        // The strip posts its command instead of running it in the release, so without this the
        // pages would still be unchanged when the test looks at them.
        QApplication::processEvents(); // the posted command
    }

    platform::ScriptedMessageBox boxes;
    platform::ScriptedFileChooser files;
    platform::FakeClipboard clipboard;
    ChannelSettingServices services;
};

// A click of the mouse.
void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Replaces an edit's text as a user does: click into it, select all, type.
void type(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typing replaces the selected text, but an empty text sends no keys at all, so the selection
    // has to be deleted explicitly.
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A click on the page's tab.
void showTab(CChannelSettingDlg& dialog, int page) {
    CChannelTabCtrl* tabs = dialog.TabCtrl();
    // Press and release on the same tab: the strip starts a drag and ends it on its source, which
    // opens no menu and leaves a plain selection.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QApplication::processEvents();
}

// Chooses a list entry with the keyboard, from the top.
void choose(QComboBox* list, int entry) {
    // Home goes to entry 0, and each Down moves on by one, so the number of key presses equals the
    // index wanted.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < entry; ++i) QTest::keyClick(list, Qt::Key_Down);
}

// Runs the dialog as the main dialog does, with `user` acting on it once it is up.
bool runWith(ChannelTable& table, ChannelSettingServices& services, uint32_t first,
             std::function<void(CChannelSettingDlg&)> user) {
    // Queued before the modal loop starts and fired inside it, when the dialog is the active modal
    // widget. The user function has to close the dialog, otherwise exec() does not return. The
    // assertion leaves only this lambda, not the test.
    QTimer::singleShot(0, [user] {
        auto* dialog = dynamic_cast<CChannelSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
    });
    return runChannelSettingDialog(nullptr, table, first, services);
}

// The same edit is made twice: cancelled, it must leave every byte of the caller's table alone;
// with OK, it must arrive in the records, together with an edit on a second page.
TEST_F(ChannelSettingDlgTest, TheTableChangesOnlyOnOk) {
    ChannelTable table("kiwi");
    const std::vector<uint8_t> before = imageOf(table);
    ChannelTable* address = &table;
    EXPECT_FALSE(runWith(table, services, 2, [](CChannelSettingDlg& dialog) {
        EXPECT_EQ(dialog.ShownPage(), 2);
        EXPECT_EQ(dialog.TabCtrl()->currentIndex(), 2);
        type(dialog.Page(2)->HostEdit(), "10.0.0.5");
        click(dialog.CancelButton());
    }));
    EXPECT_EQ(imageOf(table), before);

    EXPECT_TRUE(runWith(table, services, 0, [](CChannelSettingDlg& dialog) {
        showTab(dialog, 2);
        type(dialog.Page(2)->HostEdit(), "10.0.0.5");
        choose(dialog.Page(2)->RateList(), 6);
        showTab(dialog, 15);
        type(dialog.Page(15)->MaxSizeEdit(), "2048");
        click(dialog.OkButton());
    }));
    EXPECT_EQ(&table, address);
    EXPECT_EQ(fieldText(table[2].Host), "10.0.0.5");
    // Nobody typed this name: storing the page filled the empty NET name from the host, in
    // parentheses.
    EXPECT_EQ(fieldText(table[2].Name), "(10.0.0.5)");
    EXPECT_EQ(table[2].FrameRate, 6u);
    EXPECT_EQ(table[15].MaxSizeMB, 2048u);
    EXPECT_TRUE(boxes.shown.empty());
}

// Input is refused on page 9 while OK is pressed, so the dialog must bring that page, its tab and
// the message up and stay open.
TEST_F(ChannelSettingDlgTest, OkStaysOpenOnInputARecordCannotHold) {
    ChannelTable table("kiwi");
    const std::vector<uint8_t> before = imageOf(table);
    EXPECT_FALSE(runWith(table, services, 0, [this](CChannelSettingDlg& dialog) {
        showTab(dialog, 9);
        // Above 65535, the highest port the page accepts.
        type(dialog.Page(9)->PortEdit(), "70000");
        click(dialog.OkButton());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.ShownPage(), 9);
        EXPECT_EQ(dialog.TabCtrl()->currentIndex(), 9);
        EXPECT_EQ(messages(),
                  std::vector<std::string>{
                      "\"Host Port\" must be empty (port 80) or a number from 1 to 65535."});
        type(dialog.Page(9)->PortEdit(), "8080");
        // The port is valid now, so the second message can only come from the negative size.
        type(dialog.Page(9)->MaxSizeEdit(), "-1");
        click(dialog.OkButton());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.shown.size(), 2u);
        // Ends the modal loop; the result is then false and the table still has its old bytes.
        click(dialog.CancelButton());
    }));
    EXPECT_EQ(imageOf(table), before);
}

TEST_F(ChannelSettingDlgTest, DraggedTabsMoveCopySwapAndResetThePages) {
    ChannelTable table("kiwi");
    // Each channel gets its own host and size, for example "host7" and 107, so a value found on a
    // page tells which channel it came from.
    for (uint32_t i = 0; i < 16; ++i) {
        setFieldText(table[i].Host, "host" + std::to_string(i));
        table[i].MaxSizeMB = 100 + i;
    }
    CChannelSettingDlg dialog(table, services);
    dialog.show();
    CChannelTabCtrl* tabs = dialog.TabCtrl();
    int menuShown = 0;
    int answer = CDragTabCtrl::ID_MOVE_TAB;
    tabs->SetMenuChooser([&](const QPoint&) {
        ++menuShown;
        return answer;
    });
    auto host = [&](int page) { return dialog.Page(page)->HostEdit()->text().toStdString(); };
    auto maxSize = [&](int page) { return dialog.Page(page)->MaxSizeEdit()->text().toStdString(); };

    drag(tabs, 2, 5); // tab 3 onto tab 6: Move
    EXPECT_EQ(menuShown, 1);
    // Moving 2 to 5 takes page 2 out and closes the gap: the contents of 3, 4 and 5 each go one
    // place down, and "host2" lands at 5.
    EXPECT_EQ((std::vector<std::string>{host(2), host(3), host(4), host(5)}),
              (std::vector<std::string>{"host3", "host4", "host5", "host2"}));
    // The size travels with a move: 100 + 2 is now on page 5, while the tab there is still called
    // "NET.6".
    EXPECT_EQ(maxSize(5), "102");
    EXPECT_EQ(tabs->tabText(5), "NET.6");
    EXPECT_EQ(tabs->DragSource(), -1);
    EXPECT_EQ(tabs->DragTarget(), -1);

    answer = CDragTabCtrl::ID_COPY_TAB;
    drag(tabs, 0, 1);
    EXPECT_EQ(host(1), "host0");
    // Copy leaves the target's own size: page 1 has the host of page 0 but still 100 + 1.
    EXPECT_EQ(maxSize(1), "101");

    answer = CDragTabCtrl::ID_SWAP_TAB;
    drag(tabs, 10, 11);
    EXPECT_EQ(host(10), "host11");
    EXPECT_EQ(host(11), "host10");
    // Swap, unlike copy, exchanges the sizes too: page 10 now has 100 + 11.
    EXPECT_EQ(maxSize(10), "111");

    answer = CDragTabCtrl::ID_CANCEL;
    drag(tabs, 12, 13);
    answer = 0; // the menu closed without a choice
    drag(tabs, 12, 13);
    drag(tabs, 12, 12); // onto itself: no menu
    // Five menus: move, copy, swap, cancel and the one closed without a choice. The drop of tab 12
    // onto itself adds none.
    EXPECT_EQ(menuShown, 5);
    EXPECT_EQ(host(12), "host12");
    EXPECT_EQ(host(13), "host13");

    drag(tabs, 7, -1); // off the tabs: reset, keeping "Max size" and "File Path"
    EXPECT_EQ(menuShown, 5);
    EXPECT_EQ(host(7), "");
    EXPECT_EQ(dialog.Page(7)->UserEdit()->text(), "root");
    EXPECT_EQ(maxSize(7), "107");
    // Index 7 is channel 8, hence the 08 in the file name.
    EXPECT_EQ(dialog.Page(7)->FilePathEdit()->text(), "c:\\chl08.dbt");
    // No store has run in this test, so the record still has the host that the box has already
    // lost.
    EXPECT_EQ(fieldText(dialog.Table()[7].Host), "host7") << "records change when pages are stored";
}

// Leaves the default menu chooser in place, so the real QMenu runs, unlike the other drag test,
// which scripts the answer.
TEST_F(ChannelSettingDlgTest, TheDropMenuOffersMoveCopySwapAndCancel) {
    ChannelTable table("kiwi");
    setFieldText(table[0].Host, "first");
    setFieldText(table[1].Host, "second");
    CChannelSettingDlg dialog(table, services);
    dialog.show();
    QStringList items;
    // Armed before the drag, because the menu's own loop blocks inside the mouse release; the
    // timer fires in that loop and operates the menu from there.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? "-" : action->text());
        QDir().mkpath(SETTINGS_ARTIFACT_DIR);
        EXPECT_TRUE(
            menu->grab().save(QString(SETTINGS_ARTIFACT_DIR) + "/channel-setting-drop-menu.png"));
        // Action 2 is "Swap", after "Move" at 0 and "Copy" at 1, so the two hosts must have
        // changed places at the end.
        menu->setActiveAction(menu->actions().at(2));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    drag(dialog.TabCtrl(), 0, 1);
    EXPECT_EQ(items, (QStringList{"Move", "Copy", "Swap", "-", "Cancel"}));
    EXPECT_EQ(dialog.Page(0)->HostEdit()->text(), "second");
    EXPECT_EQ(dialog.Page(1)->HostEdit()->text(), "first");
}

// Takes one dialog through loading the same file twice, refusing a bad file, cancelling a save,
// saving, and two saves that fail. The message counts add up over the whole test.
TEST_F(ChannelSettingDlgTest, SettingFilesLoadTwiceSaveAndRefuse) {
    TempDir dir;
    ChannelTable saved("kiwi");
    setFieldText(saved[4].Host, "10.4.4.4");
    saved[4].Camera = 3;
    saved[4].ImageSize = 2;
    saved[4].FrameRate = 8;
    const std::string good = dir.file("good.rsf");
    {
        auto bytes = imageOf(saved);
        writeBytes(good, bytes);
        // One byte more than a table has is enough to make the file invalid.
        bytes.push_back(0);
        writeBytes(dir.file("long.rsf"), bytes);
    }
    CChannelSettingDlg dialog(ChannelTable("kiwi"), services);
    dialog.show();
    files.setNextPath(good);
    files.setNextPath(good);
    click(dialog.LoadButton());
    click(dialog.LoadButton());
    CChannelPageDlg* page = dialog.Page(4);
    // The second load must replace the rows of the first: lists that grew would show 8, 6 and 20
    // entries here instead of 4, 3 and 10.
    EXPECT_EQ(page->CameraList()->count(), 4);
    EXPECT_EQ(page->SizeList()->count(), 3);
    EXPECT_EQ(page->RateList()->count(), 10);
    EXPECT_EQ(page->CameraList()->currentIndex(), 3);
    EXPECT_EQ(page->RateList()->currentText(), "0.2 fps");
    EXPECT_EQ(page->HostEdit()->text(), "10.4.4.4");
    ASSERT_EQ(files.requests.size(), 2u);
    EXPECT_EQ(files.requests[0].mode, platform::FileDialogRequest::Mode::Open);
    EXPECT_TRUE(files.requests[0].fileMustExist);
    EXPECT_EQ(files.requests[0].filter, "Setting Files (*.rsf)|*.rsf|All Files|*.*||");

    showTab(dialog, 4);
    // Typed but not stored: the refused load below must leave it in the box, and the later save
    // must write it.
    type(page->HostEdit(), "typed");
    files.setNextPath(dir.file("long.rsf"));
    click(dialog.LoadButton());
    EXPECT_EQ(messages(), std::vector<std::string>{"Invalid File"});
    EXPECT_EQ(page->HostEdit()->text(), "typed");

    // The cancelled dialog must store and write nothing; the second click answers the same
    // question with a path.
    files.setNextCancel();
    click(dialog.SaveButton());
    const std::string out = dir.file("ChanInfo.rsf");
    files.setNextPath(out);
    click(dialog.SaveButton());
    EXPECT_EQ(files.requests.back().fileName, "ChanInfo");
    EXPECT_EQ(files.requests.back().defaultExtension, "rsf");
    EXPECT_FALSE(files.requests.back().overwritePrompt);
    // The saved file should differ from the loaded one only in channel 4: the typed host, and the
    // name which the store derived from it.
    ChannelTable expected = saved;
    setFieldText(expected[4].Host, "typed");
    setFieldText(expected[4].Name, "(typed)");
    // Compares the complete file, so a change in any other channel would show up too.
    EXPECT_EQ(readBytes(out), imageOf(expected));
    EXPECT_EQ(page->NameEdit()->text(), "(typed)");

    files.setNextPath(dir.file("missing/folder.rsf"));
    dialog.SaveButton()->click();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], "Invalid File");
    // The dialog's own words, then which file and why.
    EXPECT_TRUE(
        messages()[1].starts_with("Unable To Save!\n\n" + dir.file("missing/folder.rsf") + ": "))
        << messages()[1];

    // A write-protected file is refused and left as it was.
    ::chmod(out.c_str(), 0444);
    page->HostEdit()->setText("protected");
    files.setNextPath(out);
    // The file exists by now, so the replace question comes first; only after "Yes" does the save
    // reach the protected file and fail.
    boxes.setNextAnswer(platform::IDYES);
    dialog.SaveButton()->click();
    // Two messages from before, the replace question and the failure make four.
    ASSERT_EQ(messages().size(), 4u);
    EXPECT_EQ(messages()[2], out + " already exists.\nDo you want to replace it?");
    EXPECT_NE(messages()[3].find(out + ": permission denied"), std::string::npos) << messages()[3];
    EXPECT_NE(messages()[3].find("left as it was"), std::string::npos) << messages()[3];
    EXPECT_EQ(readBytes(out), imageOf(expected));
}

// Three machines pasted at tab 13 fill pages 13, 14 and 15, the last three there are.
TEST_F(ChannelSettingDlgTest, PasteFillsPagesFromTheSelectedTabAndShowsTheLast) {
    CChannelSettingDlg dialog(ChannelTable("kiwi"), services);
    dialog.SetFirstPage(13);
    dialog.show();
    showTab(dialog, 14);
    // Page 14 gets a user and a name beforehand, to show that a paste keeps the one and clears the
    // other.
    type(dialog.Page(14)->UserEdit(), "admin");
    type(dialog.Page(14)->NameEdit(), "old name");
    showTab(dialog, 13);
    std::string text = "DVR_MACHINE_PROPERTY\r\n==========\r\n";
    for (int i = 1; i <= 3; ++i)
        text += "IPAddress:10.0.0." + std::to_string(i) + "\r\nPort:8" + std::to_string(i) +
                "\r\n==========\r\n";
    clipboard.setText(text);
    click(dialog.PasteButton());
    EXPECT_EQ(dialog.Page(13)->HostEdit()->text(), "10.0.0.1");
    EXPECT_EQ(dialog.Page(14)->HostEdit()->text(), "10.0.0.2");
    EXPECT_EQ(dialog.Page(15)->HostEdit()->text(), "10.0.0.3");
    EXPECT_EQ(dialog.Page(15)->PortEdit()->text(), "83");
    EXPECT_EQ(dialog.Page(14)->UserEdit()->text(), "admin");
    EXPECT_EQ(dialog.Page(14)->NameEdit()->text(), "");
    EXPECT_EQ(dialog.ShownPage(), 15);
    // Only the page in view moved on to the last one filled; the selection stays, so the next
    // paste would start at 13 again.
    EXPECT_EQ(dialog.TabCtrl()->currentIndex(), 13);
    EXPECT_TRUE(boxes.shown.empty());

    // Carries the heading but no complete machine entry, so it is refused with a message.
    clipboard.setText("DVR_MACHINE_PROPERTY\nIPAddress:1\n");
    click(dialog.PasteButton());
    EXPECT_EQ(messages(), std::vector<std::string>{"Clipboard data invalid"});
}

TEST_F(ChannelSettingDlgTest, BrowseProposesTheChannelsRecordingFile) {
    CChannelSettingDlg dialog(ChannelTable("kiwi"), services);
    dialog.show();
    files.setNextPath("/recordings/gate.dbt");
    showTab(dialog, 6);
    click(dialog.Page(6)->BrowseButton());
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].mode, platform::FileDialogRequest::Mode::Save);
    // Proposed from the channel's number, not its index: page 6 is channel 7.
    EXPECT_EQ(files.requests[0].fileName, "chl07");
    EXPECT_EQ(files.requests[0].defaultExtension, "dbt");
    EXPECT_FALSE(files.requests[0].overwritePrompt) << "a .dbt is appended to, not replaced";
    EXPECT_EQ(files.requests[0].filter, "DBT Files (*.dbt)|*.dbt|All Files (*.*)|*.*||");
    EXPECT_EQ(dialog.Page(6)->FilePathEdit()->text(), "/recordings/gate.dbt");
    // A cancelled dialog must not clear the path chosen before.
    files.setNextCancel();
    click(dialog.Page(6)->BrowseButton());
    EXPECT_EQ(dialog.Page(6)->FilePathEdit()->text(), "/recordings/gate.dbt");
}

TEST_F(ChannelSettingDlgTest, TextThatIsNotUtf8SurvivesAnUnchangedPage) {
    ChannelTable table("kiwi");
    // E9 starts a three-byte sequence in UTF-8, so standing alone at the end it is invalid and the
    // box cannot show it unchanged.
    setFieldText(table[0].Name, "Caf\xE9"); // a record written by another program
    CChannelSettingDlg dialog(table, services);
    dialog.show();
    ASSERT_TRUE(dialog.StoreAllPages());
    // The page has been shown, read and stored by now; equal images mean that the odd byte came
    // through and nothing else was touched.
    EXPECT_EQ(imageOf(dialog.Table()), imageOf(table));
}

// A camera on 127.0.0.1 that sends a picture every 30 ms for about 20 seconds, or until the
// client goes away (a send then fails and the camera finishes).
std::vector<FakeCamera::Action> pictureStream(int width, int height) {
    const jpegtest::Bytes jpeg = jpegtest::EncodeJpeg(jpegtest::Layout(width, height, 3));
    std::vector<FakeCamera::Action> script{FakeCamera::send(test::multipartHeader())};
    for (int i = 0; i < 600; ++i) {
        script.push_back(FakeCamera::send(test::multipartPart(
            "7d30c0f 0e1e2d 32 " + std::to_string(i % 60), std::string(jpeg.begin(), jpeg.end()))));
        script.push_back(FakeCamera::pause(30));
    }
    return script;
}

// Two local cameras send pictures of different sizes, so the width of a decoded picture, 160 or
// 176, tells which camera a preview is connected to. The test follows the connection through the
// first page, a change of tab, "Connect" and the end of the dialog.
TEST_F(ChannelSettingDlgTest, ConnectShowsTheCameraAndTheConnectionEndsWithTheDialog) {
    // Declared before the dialog because the sockets work on this loop; it is destroyed after the
    // dialog is gone.
    platform::QtEventLoop loop;
    services.sockets = platformSocketFactory(loop);
    FakeCamera shown(pictureStream(160, 120));
    FakeCamera connected(pictureStream(176, 144));
    ChannelTable table("kiwi");
    setFieldText(table[0].Host, "127.0.0.1");
    setFieldText(table[0].Port, std::to_string(shown.port()));
    setFieldText(table[0].Name, "Gate");
    auto dialog = std::make_unique<CChannelSettingDlg>(table, services);
    dialog->show();

    // The page shown first previews its stored record.
    CPreviewWnd* gate = dialog->Page(0)->Preview();
    // The wait keeps the event loop running, without which no picture would arrive; it ends at the
    // first decoded picture or after a minute.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->GetDecodeCount() > 0; }, 60000));
    EXPECT_EQ(gate->GetPicture().width, 160);
    EXPECT_EQ(gate->GetName(), "Gate");
    EXPECT_NE(shown.request().find("GET /getimage?camera=1&fmt=sif HTTP/1.0"), std::string::npos);
    QDir().mkpath(SETTINGS_ARTIFACT_DIR);
    EXPECT_TRUE(
        dialog->grab().save(QString(SETTINGS_ARTIFACT_DIR) + "/channel-setting-preview.png"));

    // Another page: the first connection ends; its empty host previews nothing.
    showTab(*dialog, 1);
    EXPECT_EQ(dialog->PreviewSink().GetSource(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.finished(); }, 60000));

    // "Connect" stores the page's edits and previews them.
    CChannelPageDlg* page = dialog->Page(1);
    type(page->HostEdit(), "127.0.0.1");
    type(page->PortEdit(), QString::number(connected.port()));
    // Entry 2 of the size list turns up as "fmt=qsif" in the request checked below, where the
    // first camera was asked for "sif".
    choose(page->SizeList(), 2);
    QTest::keyClick(page->PortEdit(), Qt::Key_Return); // Enter presses the shown page's "Connect"
    // The key press alone has stored the page: the name derived from the host is in the record
    // before any picture arrives.
    EXPECT_EQ(fieldText(dialog->Table()[1].Name), "(127.0.0.1)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Preview()->GetDecodeCount() > 0; }, 60000));
    EXPECT_EQ(page->Preview()->GetPicture().width, 176);
    EXPECT_EQ(page->Preview()->GetName(), "(127.0.0.1)");
    EXPECT_NE(connected.request().find("GET /getimage?camera=1&fmt=qsif HTTP/1.0"),
              std::string::npos);

    // Refused input leaves the running preview alone.
    type(page->PortEdit(), "0");
    // Port 0 lies below the allowed range, so the click ends with the message and the sink keeps
    // its source.
    click(page->ConnectButton());
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(dialog->PreviewSink().GetSource(), nullptr);

    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Escape ends in done(), which unbinds the sink. This is checked while the dialog object still
    // exists, so its destructor cannot be what closed the connection.
    EXPECT_EQ(dialog->PreviewSink().GetSource(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return connected.finished(); }, 60000));
    dialog.reset();
}

// Checks only that the picture can be taken and saved; how it looks is left to whoever opens the
// file.
TEST_F(ChannelSettingDlgTest, Screenshot) {
    ChannelTable table("kiwi");
    setFieldText(table[0].Host, "10.0.0.20");
    setFieldText(table[0].Name, "Front door");
    table[0].FrameRate = 3;
    CChannelSettingDlg dialog(table, services);
    dialog.show();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    QDir().mkpath(SETTINGS_ARTIFACT_DIR);
    EXPECT_TRUE(dialog.grab().save(QString(SETTINGS_ARTIFACT_DIR) + "/channel-setting.png"));
}

} // namespace
} // namespace recorder
