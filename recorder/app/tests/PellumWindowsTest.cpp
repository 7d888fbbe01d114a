// The main dialog and its control panel as widgets on the offscreen platform: controls, queued
// commands, views and paging, resizing, pop-ups, recording buttons, the message list and the
// modal dialogs around stopped channels.
#include "PellumDialogKit.h"

#include "recorder/app/CAboutDlg.h"
#include "recorder/LiveTexts.h"
#include "recorder/qt/CIconStatic.h"
#include "recorder/qt/CMessageListCtrl.h"
#include "platform/QtEventLoop.h"

#include <recordertest/FakeCamera.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace recorder {
namespace {

using test::PellumDialogKit;

// Fixture holding an event loop and a kit, built anew for each test. Clicks on the panel's buttons
// are queued, so their effect shows after the loop has run: tests either use kit.click and check
// at once, or send a raw QTest click and call kit.settle themselves. Channels are configured in
// the kit before open, because open starts them.
class PellumWindowsTest : public ::testing::Test {
protected:
    // Declared before the kit, so it is destroyed after it: whatever the kit took from open(loop)
    // still has a live loop while it is torn down.
    platform::QtEventLoop loop;
    PellumDialogKit kit;
};

// The text of a control; an icon button's text is its name.
std::string textOf(QWidget* widget) {
    // Covers push buttons and check boxes alike, since both derive from QAbstractButton. A widget
    // that is neither a button nor a label, such as the message list, ends in the empty string,
    // which is what the table of controls expects for it.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return (button->text().isEmpty() ? button->accessibleName() : button->text()).toStdString();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    return {};
}

TEST_F(PellumWindowsTest, PanelHoldsItsSeventeenControls) {
    app::CPellumDlg& dialog = kit.open(loop);
    EXPECT_EQ(dialog.windowTitle(), "Digital Video Recoder For WEB");
    const std::pair<int, const char*> controls[] = {
        {IDC_RECORD, "Start"},        {IDC_STOP_ALL, "Stop All"},
        {IDC_START_ALL, "Start All"}, {IDC_LOGO, ""},
        {IDC_SETTING, "Setting ..."}, {IDC_PLAYBACK, "Playback ..."},
        {IDC_MESSAGE_LIST, ""},       {IDC_CLEAN, "Clean"},
        {IDC_SAVE_LOG, "Save as..."}, {IDC_PREV_PAGE, "P"},
        {IDC_PAGE_TEXT, "1/1"},       {IDC_NEXT_PAGE, "N"},
        {IDC_VIEW_SINGLE, "1"},       {IDC_VIEW_FOUR, "4"},
        {IDC_VIEW_SIXTEEN, "16"},     {IDC_POPUP_CHECK, "Enable Pop Up"},
        {IDC_EXIT, "Exit"},
    };
    for (auto [id, text] : controls) {
        QWidget* control = kit.panel().GetDlgItem(id);
        // Stops the test here, because the lines below dereference the control; the id in the
        // message tells which entry of the table failed.
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->isVisible()) << id;
        EXPECT_EQ(textOf(control), text) << id;
        // Every control lies inside the panel.
        EXPECT_TRUE(kit.panel().rect().contains(control->geometry())) << id;
    }
    EXPECT_FALSE(kit.panel().PrevButton->icon().isNull());
    EXPECT_FALSE(kit.panel().NextButton->icon().isNull());
    // Sixteen windows on one page ("1/1") leave nowhere to page to, so both arrows start disabled.
    EXPECT_FALSE(kit.panel().PrevButton->isEnabled());
    EXPECT_FALSE(kit.panel().NextButton->isEnabled());
    EXPECT_EQ(kit.panel().GetViewMode(), 16u);
    EXPECT_FALSE(kit.panel().PopupCheck->isChecked());
    EXPECT_EQ(kit.shownWindows().size(), 16u);
    // Masking leaves either 0 or the flag itself, so comparing with the flag reads as "is set".
    // Channel 0 is selected from the start, without a click.
    EXPECT_EQ(kit.flags(0) & CHANNEL_FLAG_SELECTED, CHANNEL_FLAG_SELECTED);
    // The count is asserted first because the next line indexes the fourth column.
    ASSERT_EQ(dialog.GetMessages().GetColumns().size(), 4u);
    EXPECT_EQ(dialog.GetMessages().GetColumns()[3].heading, "Message");
}

TEST_F(PellumWindowsTest, PanelCommandsReachTheDialogOnlyAfterTheClickReturned) {
    kit.open(loop);
    // A raw click instead of kit.click: it returns once press and release are delivered, before
    // the queued command has run. A command carried out directly in the click would already show
    // in the two checks below.
    QTest::mouseClick(kit.button(IDC_RECORD), Qt::LeftButton);
    EXPECT_EQ(kit.flags(0) & CHANNEL_FLAG_RECORDING, 0u);
    EXPECT_EQ(kit.button(IDC_RECORD)->text(), "Start");
    kit.settle();
    EXPECT_EQ(kit.flags(0) & CHANNEL_FLAG_RECORDING, CHANNEL_FLAG_RECORDING);
    EXPECT_EQ(kit.button(IDC_RECORD)->text(), "Stop");
}

TEST_F(PellumWindowsTest, ViewsAndPagesThroughTheButtonsKeepTheSelection) {
    app::CPellumDlg& dialog = kit.open(loop);
    // Selecting a window takes effect within the click itself, unlike the panel's commands, so no
    // settle is needed before the check.
    QTest::mouseClick(&dialog.GetWindow(6), Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(dialog.GetLogic().CurrentChannel(), 6);

    // The view opens on the page that holds the current channel. Indexes count from 0 and page
    // texts from 1, so channel 6 is page 7 of 16.
    kit.click(IDC_VIEW_SINGLE);
    EXPECT_EQ(kit.panel().GetPageText(), "7/16");
    EXPECT_EQ(kit.shownWindows(), (std::vector<int>{6}));
    // In the single view one window takes the whole dialog height and the width up to the panel's
    // left edge.
    const QRect area = dialog.GetWindow(6).geometry();
    EXPECT_EQ(area, QRect(0, 0, kit.panel().x(), dialog.height()));

    // Paging changes what is shown, not what is selected: channel 6 stays current and keeps its
    // flag although its window is now hidden.
    kit.click(IDC_NEXT_PAGE);
    EXPECT_EQ(kit.panel().GetPageText(), "8/16");
    EXPECT_EQ(kit.shownWindows(), (std::vector<int>{7}));
    EXPECT_EQ(dialog.GetLogic().CurrentChannel(), 6);
    EXPECT_EQ(kit.flags(6) & CHANNEL_FLAG_SELECTED, CHANNEL_FLAG_SELECTED);
    EXPECT_EQ(kit.flags(7) & CHANNEL_FLAG_SELECTED, 0u);

    QTest::mouseClick(&dialog.GetWindow(7), Qt::LeftButton, {}, QPoint(30, 40));
    // With four windows a page, channel 7 lies on page 7 / 4 = 1 counted from 0, which is shown as
    // "2/4" and holds channels 4 to 7.
    kit.click(IDC_VIEW_FOUR);
    EXPECT_EQ(kit.panel().GetPageText(), "2/4");
    EXPECT_EQ(kit.shownWindows(), (std::vector<int>{4, 5, 6, 7}));
    kit.click(IDC_PREV_PAGE);
    EXPECT_EQ(kit.panel().GetPageText(), "1/4");
    EXPECT_FALSE(kit.panel().PrevButton->isEnabled());
    EXPECT_EQ(kit.shownWindows(), (std::vector<int>{0, 1, 2, 3}));

    kit.click(IDC_VIEW_SIXTEEN);
    EXPECT_EQ(kit.panel().GetPageText(), "1/1");
    EXPECT_EQ(kit.shownWindows().size(), 16u);
}

TEST_F(PellumWindowsTest, ResizingKeepsThePanelAtTheRightAndThePicturesOffIt) {
    app::CPellumDlg& dialog = kit.open(loop);
    // Taken before the first resize as the reference: width, top and height must stay as they are
    // here, while the left edge may move.
    const QRect panel = kit.panel().geometry();
    // QRect::right() is left + width - 1, so one is added to get the edge that must meet the
    // dialog's width.
    EXPECT_EQ(panel.right() + 1, dialog.width());
    struct Case {
        int width, height;
        int view;
    };
    // The 100 x 100 case asks for less than the dialog's minimum height, and QWidget::resize holds
    // the size to the minimum. The checks therefore compare with the dialog's real size and not
    // with the size asked for.
    const Case cases[] = {{1400, 900, IDC_VIEW_SIXTEEN},
                          {1400, 900, IDC_VIEW_FOUR},
                          {700, 720, IDC_VIEW_FOUR},
                          {1024, 768, IDC_VIEW_SINGLE},
                          {100, 100, IDC_VIEW_SIXTEEN}};
    for (const Case& c : cases) {
        // The view is chosen before the resize, so it is the resize that has to lay out this view.
        kit.click(c.view);
        dialog.resize(c.width, c.height);
        kit.settle();
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QRect moved = kit.panel().geometry();
        EXPECT_EQ(moved.right() + 1, dialog.width());
        EXPECT_EQ(moved.width(), panel.width());
        EXPECT_EQ(moved.top(), panel.top());
        EXPECT_EQ(moved.height(), panel.height());
        EXPECT_GE(dialog.height(), moved.bottom());
        EXPECT_GT(moved.left(), 0);
        for (int i : kit.shownWindows()) {
            const QRect window = dialog.GetWindow(i).geometry();
            // A window may touch the panel but not overlap it: its last pixel column is at most
            // the one before the panel's first.
            EXPECT_LE(window.right(), moved.left() - 1) << i;
            EXPECT_GT(window.width(), 0) << i;
        }
    }
    // The sixteen view at 1400 x 900 fills four equal columns of the picture area.
    kit.click(IDC_VIEW_SIXTEEN);
    // Needed again because the last case left the dialog small. Window 15 is column 3, row 3: with
    // 900 / 4 = 225 it starts at y = 675 and is 225 high.
    dialog.resize(1400, 900);
    kit.settle();
    const int cellWidth = kit.panel().x() / 4;
    EXPECT_EQ(dialog.GetWindow(15).geometry(),
              QRect(3 * cellWidth, 3 * (900 / 4), cellWidth, 900 / 4));
}

// The mouse as the window system moves it (QTest::mouseMove places the cursor; the platform
// sends the move to the window under it, and on to its parents while it is not taken).
TEST_F(PellumWindowsTest, PopupsShowOnHoverOnlyWhileEnabled) {
    app::CPellumDlg& dialog = kit.open(loop);
    auto popupShown = [&](int channel) {
        return dialog.GetWindow(channel).GetInfoPopup()->isVisible();
    };
    // The move arrives as an event from the platform, so the queue has to run before a pop-up can
    // be checked.
    auto moveOver = [&](QWidget* widget, QPoint at) {
        QTest::mouseMove(widget, at);
        kit.settle();
    };
    moveOver(&dialog.GetWindow(3), QPoint(30, 40));
    EXPECT_FALSE(popupShown(3));

    QTest::mouseClick(kit.panel().PopupCheck, Qt::LeftButton);
    ASSERT_TRUE(kit.panel().PopupCheck->isChecked());
    moveOver(&dialog.GetWindow(3), QPoint(32, 41)); // a move that stays put is no move
    EXPECT_TRUE(popupShown(3));
    // It stays while the mouse moves on over the window.
    moveOver(&dialog.GetWindow(3), QPoint(36, 44));
    moveOver(&dialog.GetWindow(3), QPoint(50, 60));
    EXPECT_TRUE(popupShown(3));
    // Entering another window swaps the pop-ups: the one of channel 3 goes as the one of channel 5
    // appears.
    moveOver(&dialog.GetWindow(5), QPoint(30, 40));
    EXPECT_FALSE(popupShown(3));
    EXPECT_TRUE(popupShown(5));

    // Unchecked: the shown pop-up stays, hovering elsewhere shows nothing new.
    QTest::mouseClick(kit.panel().PopupCheck, Qt::LeftButton);
    ASSERT_FALSE(kit.panel().PopupCheck->isChecked());
    moveOver(&dialog.GetWindow(8), QPoint(30, 40));
    // While the box is unchecked even a move over the panel hides nothing; the same move further
    // down, with the box checked, does.
    moveOver(&kit.panel(), QPoint(5, 5));
    EXPECT_TRUE(popupShown(5));
    EXPECT_FALSE(popupShown(8));

    // Checked again: the mouse over the panel hides it.
    QTest::mouseClick(kit.panel().PopupCheck, Qt::LeftButton);
    // A different point from the (5, 5) used before, so that the cursor really moves.
    moveOver(&kit.panel(), QPoint(8, 8));
    for (int i = 0; i < kWindowCount; ++i) EXPECT_FALSE(popupShown(i)) << i;
    // -1 stands for no window under the mouse.
    EXPECT_EQ(dialog.GetLogic().LastHover(), -1);
}

// Only the dialog selects: a right click gives a window the keyboard focus (Qt's click focus)
// but neither makes it the current channel nor draws its red border.
TEST_F(PellumWindowsTest, OnlyALeftClickSelectsAChannel) {
    app::CPellumDlg& dialog = kit.open(loop);
    ASSERT_EQ(kit.flags(0) & CHANNEL_FLAG_SELECTED, CHANNEL_FLAG_SELECTED);
    for (int i = 1; i < kWindowCount; ++i) EXPECT_EQ(kit.flags(i) & CHANNEL_FLAG_SELECTED, 0u) << i;
    QTest::mouseClick(&dialog.GetWindow(1), Qt::RightButton, {}, QPoint(30, 40));
    QTest::mouseClick(&dialog.GetWindow(2), Qt::MiddleButton, {}, QPoint(30, 40));
    // Runs whatever the two clicks may have queued, so the checks below cannot pass merely because
    // a selection was still pending.
    kit.settle();
    EXPECT_EQ(dialog.GetLogic().CurrentChannel(), 0);
    EXPECT_EQ(kit.flags(0) & CHANNEL_FLAG_SELECTED, CHANNEL_FLAG_SELECTED);
    EXPECT_EQ(kit.flags(1) & CHANNEL_FLAG_SELECTED, 0u);
    EXPECT_EQ(kit.flags(2) & CHANNEL_FLAG_SELECTED, 0u);
    QTest::mouseClick(&dialog.GetWindow(1), Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(dialog.GetLogic().CurrentChannel(), 1);
    // Both flags are checked, since a selection that moves must clear the old border as well as
    // draw the new one.
    EXPECT_EQ(kit.flags(0) & CHANNEL_FLAG_SELECTED, 0u);
    EXPECT_EQ(kit.flags(1) & CHANNEL_FLAG_SELECTED, CHANNEL_FLAG_SELECTED);
}

// The cells divide the picture area with a remainder at its right and bottom: black, as under
// the windows, not a light line.
TEST_F(PellumWindowsTest, TheRemainderBesideTheCellsIsBlack) {
    app::CPellumDlg& dialog = kit.open(loop);
    // Sizes chosen to leave a remainder: 767 = 4 * 191 + 3 gives three spare rows at the bottom.
    // The two asserts below make sure both strips exist; without them the pixel loops could run
    // zero times and pass.
    dialog.resize(1003, 767);
    kit.settle();
    const int cellWidth = kit.panel().x() / 4;
    const int cellHeight = dialog.height() / 4;
    ASSERT_GT(dialog.height(), 4 * cellHeight);
    ASSERT_GT(kit.panel().x(), 4 * cellWidth);
    // The picture includes the child windows. Its pixel coordinates match the widget's as long as
    // the device pixel ratio is 1.
    const QImage shot = dialog.grab().toImage();
    for (int y = 4 * cellHeight; y < dialog.height(); ++y)
        for (int x : {5, 200, 4 * cellWidth - 5})
            EXPECT_EQ(shot.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
    // The strip between the last column of cells and the panel, sampled along one row.
    for (int x = 4 * cellWidth; x < kit.panel().x(); ++x)
        EXPECT_EQ(shot.pixel(x, 100), qRgb(0, 0, 0)) << x;
}

// Notes a resize of the watched widget to less than `height`.
class ResizeWatch : public QObject {
public:
    // The filter sees events before the widget does. The height is a strict limit: a resize to
    // exactly this height is not noted.
    ResizeWatch(QWidget* widget, int height) : Height(height) { widget->installEventFilter(this); }
    // Stays true once set, so a short size that lasts only a moment is still noticed by a later
    // poll.
    bool seen = false;

protected:
    // Returns false so that the resize still reaches the widget, whose own handling has to bring
    // the height back.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize &&
            static_cast<QResizeEvent*>(event)->size().height() < Height)
            seen = true;
        return false;
    }

private:
    int Height;
};

// A window system without a window manager lets the window be made shorter than its minimum:
// the window asks for its minimum again, so the panel with "Exit" stays whole.
TEST_F(PellumWindowsTest, AShorterWindowGetsBackTheHeightOfThePanel) {
    app::CPellumDlg& dialog = kit.open(loop);
    QWidget* exit = kit.button(IDC_EXIT);
    // The point just under the button, translated into the dialog's coordinates, so it can be
    // compared with the dialog's height.
    const int exitBottom = exit->mapTo(&dialog, QPoint(0, exit->height())).y();
    EXPECT_GE(dialog.minimumHeight(), kit.panel().geometry().bottom() + 1);
    // Installed before the resize; the short size may be gone again by the time the loop returns.
    ResizeWatch shortened(&dialog, dialog.minimumHeight());
    // Goes to the QWindow because QWidget::resize would itself hold the height to the minimum, and
    // no short size would ever occur.
    dialog.windowHandle()->resize(dialog.width(), 300); // as the window system resizes it
    // This wait has to come first. The dialog starts out tall enough, so the wait for the restored
    // height alone would succeed before the resize had even happened.
    ASSERT_TRUE(PellumDialogKit::waitFor([&] { return shortened.seen; }, 5000))
        << "the window was made shorter";
    ASSERT_TRUE(
        PellumDialogKit::waitFor([&] { return dialog.height() >= dialog.minimumHeight(); }, 5000))
        << dialog.height();
    EXPECT_GE(dialog.height(), exitBottom);
    EXPECT_GE(dialog.height(), kit.panel().geometry().bottom() + 1);
}

TEST_F(PellumWindowsTest, AHeadingClickInThePanelSortsTheMessages) {
    app::CPellumDlg& dialog = kit.open(loop);
    setFieldText(kit.table[15].Name, "Camera 16");
    setFieldText(kit.table[0].Name, "Camera 1");
    // Channel 16 is logged before channel 1, so the unsorted list starts with "16" and the sort
    // has something to change.
    dialog.GetSupervision().AddLogMessage(&kit.table[15], "Max size raised to 235 MB.");
    dialog.GetSupervision().AddLogMessage(&kit.table[0], texts::kNetworkConnect);
    kit.settle();
    qt::CMessageListCtrl* list = kit.panel().MessageList;
    // Readable in the panel: the whole name, time of day and message.
    const qt::CMessageListCtrl::ShownRow first = list->GetShownRow(0);
    EXPECT_EQ(first.id, "16");
    EXPECT_EQ(first.name, "Camera 16");
    // Eight characters, as in "12:34:56".
    EXPECT_EQ(first.time.size(), 8) << first.time.toStdString();
    EXPECT_EQ(first.message, "Max size raised to 235 MB.");

    QHeaderView* heading = list->header();
    // A header takes its mouse events on the viewport, so the click goes there, four pixels into
    // the first column.
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                      QPoint(heading->sectionViewportPosition(0) + 4, 6));
    kit.settle();
    // Ids are padded to two digits, so "01" sorts before "16" as text too.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "01");
    EXPECT_EQ(dialog.GetMessages().GetSortColumn(), 0);
    // QPixmap::save creates no folders. The picture is kept for looking at; nothing checks it.
    QDir().mkpath(PELLUM_ARTIFACT_DIR);
    dialog.grab().save(QString(PELLUM_ARTIFACT_DIR) + "/pellum-message-list-sorted.png");
}

// SIGTERM's handler with a modal dialog open over the main dialog: the dialog ends as Cancel,
// the channels are not started again, the main dialog closes.
TEST_F(PellumWindowsTest, AStopSignalEndsTheOpenDialogThenTheMainDialog) {
    test::FakeCamera camera({test::FakeCamera::silent()});
    kit.configure(1, "127.0.0.1", camera.port());
    // Neither Rejected (0) nor Accepted (1), so the test also fails if the callback never ran.
    int innerResult = -1;
    kit.settingDialog = [&](QWidget* parent) {
        QDialog inner(parent);
        inner.setWindowTitle("Channel Setting");
        // A zero timer set before exec fires once the inner dialog's own loop runs, which is when
        // the signal has to find it open. With the dialog as its context, the timer is dropped if
        // the dialog is gone.
        QTimer::singleShot(0, &inner, [&] { kit.dialog->EndForStopSignal(); });
        innerResult = inner.exec();
    };
    app::CPellumDlg& dialog = kit.open(loop);
    // Without this, the final check that the channel is not started would also pass for a channel
    // that never ran.
    ASSERT_TRUE(dialog.GetController(1).IsStarted());
    kit.click(IDC_SETTING);
    // Waits, because the main dialog can close only after the inner exec has returned.
    ASSERT_TRUE(PellumDialogKit::waitFor([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(innerResult, QDialog::Rejected);
    // Rejected tells this end apart from the "Exit" button, which gives Accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.IsEnding());
    EXPECT_FALSE(dialog.GetController(1).IsStarted())
        << "not started again for the few moments left";
}

TEST_F(PellumWindowsTest, RecordTogglesTheSelectedChannel) {
    app::CPellumDlg& dialog = kit.open(loop);
    QTest::mouseClick(&dialog.GetWindow(5), Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(kit.button(IDC_RECORD)->text(), "Start");
    kit.click(IDC_RECORD);
    EXPECT_EQ(kit.button(IDC_RECORD)->text(), "Stop");
    // Recording is kept both in the window's flag and in the controller; the two must agree for
    // every channel. No channel is configured here, so recording can be on without a camera.
    for (int i = 0; i < kWindowCount; ++i) {
        const bool on = i == 5;
        EXPECT_EQ((kit.flags(i) & CHANNEL_FLAG_RECORDING) != 0, on) << i;
        EXPECT_EQ(dialog.GetController(i).GetRecording(), on) << i;
    }
    QTest::mouseClick(&dialog.GetWindow(2), Qt::LeftButton, {}, QPoint(30, 40));
    // The button follows the selected channel: it reads "Start" for channel 2 while channel 5 goes
    // on recording, and "Stop" again on return to 5.
    EXPECT_EQ(kit.button(IDC_RECORD)->text(), "Start");
    EXPECT_EQ(kit.flags(5) & CHANNEL_FLAG_SELECTED, 0u);
    QTest::mouseClick(&dialog.GetWindow(5), Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(kit.button(IDC_RECORD)->text(), "Stop");
    kit.click(IDC_RECORD);
    EXPECT_EQ(kit.flags(5) & CHANNEL_FLAG_RECORDING, 0u);
    EXPECT_FALSE(dialog.GetController(5).GetRecording());
}

// Three configured channels on silent servers: Start All marks all sixteen windows, but only
// the three have a chain with a recording file.
TEST_F(PellumWindowsTest, StartAllMarksSixteenWindowsButOnlyConfiguredChannelsRecord) {
    test::FakeCamera camera0({test::FakeCamera::silent()});
    test::FakeCamera camera7({test::FakeCamera::silent()});
    test::FakeCamera camera12({test::FakeCamera::silent()});
    // The table has to be filled in before open, which starts the configured channels.
    kit.configure(0, "127.0.0.1", camera0.port());
    kit.configure(7, "127.0.0.1", camera7.port());
    kit.configure(12, "127.0.0.1", camera12.port());
    app::CPellumDlg& dialog = kit.open(loop);
    kit.click(IDC_START_ALL);
    // The button speaks for the selected channel, here still channel 0.
    EXPECT_EQ(kit.button(IDC_RECORD)->text(), "Stop");
    for (int i = 0; i < kWindowCount; ++i) {
        const bool configured = i == 0 || i == 7 || i == 12;
        EXPECT_EQ(kit.flags(i) & CHANNEL_FLAG_RECORDING, CHANNEL_FLAG_RECORDING) << i;
        EXPECT_EQ(dialog.GetController(i).IsStarted(), configured) << i;
        EXPECT_EQ(dialog.GetController(i).GetWriter() != nullptr, configured) << i;
    }
    EXPECT_TRUE(std::filesystem::exists(kit.recordingPath(7)));
    EXPECT_FALSE(std::filesystem::exists(kit.recordingPath(8)));
    // Also clears the mark on the thirteen channels that have no chain.
    kit.click(IDC_STOP_ALL);
    EXPECT_EQ(kit.button(IDC_RECORD)->text(), "Start");
    for (int i = 0; i < kWindowCount; ++i)
        EXPECT_EQ(kit.flags(i) & CHANNEL_FLAG_RECORDING, 0u) << i;
}

// After "Start All" the recording icon is drawn only where frames are being written: not for a
// channel with Max size 0 (no recording file), nor for one without a host; the pop-up agrees.
TEST_F(PellumWindowsTest, AfterStartAllTheRecordingIconShowsOnlyWhereFramesAreWritten) {
    test::FakeCamera camera0({test::FakeCamera::silent()});
    test::FakeCamera camera7({test::FakeCamera::silent()});
    kit.configure(0, "127.0.0.1", camera0.port());
    kit.configure(7, "127.0.0.1", camera7.port());
    // Set after configure and before open: channel 7 then has a host but no recording file.
    kit.table[7].MaxSizeMB = 0;
    app::CPellumDlg& dialog = kit.open(loop);
    // Judges the icon by its pixels: in a patch of 16 x 15 = 240 pixels at the place the title
    // strip's layout gives for it, more than 20 must be brighter than gray 40. A few stray light
    // pixels therefore do not count as an icon.
    auto iconDrawn = [&](int channel) {
        qt::CChannelWnd& window = dialog.GetWindow(channel);
        const QImage shot = window.grab().toImage();
        const QPoint at = qt::CChannelWnd::LayoutTitleStrip(window.width(), 0).recordIcon;
        int lit = 0;
        for (int x = at.x() + 8; x < at.x() + 24; ++x)
            for (int y = 3; y < 18; ++y) lit += qGray(shot.pixel(x, y)) > 40;
        return lit > 20;
    };
    kit.click(IDC_START_ALL);
    // One channel for each situation: host and file, host with Max size 0, and no host.
    const struct {
        int channel;
        bool icon;
    } windows[] = {{0, true}, {7, false}, {8, false}};
    for (const auto& w : windows) {
        EXPECT_EQ(kit.flags(w.channel) & CHANNEL_FLAG_RECORDING, CHANNEL_FLAG_RECORDING)
            << w.channel << ": recording is on everywhere";
        EXPECT_EQ(iconDrawn(w.channel), w.icon) << w.channel;
        EXPECT_EQ(dialog.GetWindow(w.channel).model().GetInfoText().recording, w.icon) << w.channel;
    }
    EXPECT_FALSE(std::filesystem::exists(kit.recordingPath(7)));
    // Channel 0 did show the icon above, so this proves that stopping removes it.
    kit.click(IDC_STOP_ALL);
    EXPECT_FALSE(iconDrawn(0));
}

TEST_F(PellumWindowsTest, CleanEmptiesAndSaveAsWritesTheMessageList) {
    app::CPellumDlg& dialog = kit.open(loop);
    setFieldText(kit.table[2].Name, "Gate");
    dialog.GetSupervision().AddLogMessage(&kit.table[2], texts::kNetworkConnect);
    dialog.GetSupervision().AddLogMessage(&kit.table[2], texts::kNetworkClose);
    kit.settle();
    auto* list = kit.panel().MessageList;
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), "Gate");

    const std::string path = kit.dir.file("log.csv");
    // Holds for one request. The second "Save as..." below finds no path and so counts as
    // cancelled.
    kit.files.setNextPath(path);
    kit.click(IDC_SAVE_LOG);
    ASSERT_EQ(kit.files.requests.size(), 1u);
    std::ifstream in(path);
    std::stringstream written;
    written << in.rdbuf();
    // The file must match the list's CSV text exactly; the two searches after it make sure that
    // text has real content. Index 2 is written as "03".
    EXPECT_EQ(written.str(), dialog.GetMessages().CsvText());
    EXPECT_NE(written.str().find("03,Gate,"), std::string::npos);
    EXPECT_NE(written.str().find("Network close."), std::string::npos);

    // Cancelled: nothing written, nothing shown.
    kit.click(IDC_SAVE_LOG);
    // Covers the successful save as well: neither of the two has raised a message box.
    EXPECT_TRUE(kit.boxes.shown.empty());

    kit.click(IDC_CLEAN);
    // The stored messages and the rows shown are checked separately, since the view has to follow
    // the store.
    EXPECT_EQ(dialog.GetMessages().GetItemCount(), 0u);
    EXPECT_EQ(list->model()->rowCount(), 0);
}

TEST_F(PellumWindowsTest, SettingAndPlaybackRunWhileEveryChannelIsStopped) {
    test::FakeCamera camera({test::FakeCamera::silent()});
    kit.configure(1, "127.0.0.1", camera.port());
    app::CPellumDlg& dialog = kit.open(loop);
    ASSERT_TRUE(dialog.GetController(1).IsStarted());
    QTest::mouseClick(&dialog.GetWindow(3), Qt::LeftButton, {}, QPoint(30, 40));
    // Channel 3 has no host, so what must survive the two dialogs is the flag alone.
    kit.click(IDC_RECORD);

    kit.click(IDC_SETTING);
    kit.click(IDC_PLAYBACK);
    EXPECT_EQ(kit.dialogsRun, (std::vector<std::string>{"setting 3", "playback 3"}));
    // Two dialogs times sixteen channels. The count is asserted because the loop below would pass
    // on an empty list.
    ASSERT_EQ(kit.channelsStartedDuringDialog.size(), 32u);
    for (bool started : kit.channelsStartedDuringDialog) EXPECT_FALSE(started);
    // The restart follows the dialogs, in contrast to the stop signal, after which channels stay
    // stopped.
    EXPECT_TRUE(dialog.GetController(1).IsStarted());
    // Recording lives in the window's flag across the restart.
    EXPECT_EQ(kit.flags(3) & CHANNEL_FLAG_RECORDING, CHANNEL_FLAG_RECORDING);
}

TEST_F(PellumWindowsTest, TheLogoAndTheSystemMenuItemOpenTheAboutBox) {
    app::CPellumDlg& dialog = kit.open(loop);
    QTest::mouseClick(kit.panel().Logo, Qt::LeftButton, {}, QPoint(5, 5));
    kit.settle();
    EXPECT_EQ(kit.dialogsRun, (std::vector<std::string>{"about"}));
    // A right click through the window system opens the menu; its item is chosen by keys.
    QStringList items;
    // Set up before the right click, so it fires with the menu open even if the menu keeps control
    // until it is closed.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Inside a lambda a failed assert leaves only the lambda. The list of items then stays
        // empty and the comparison below fails too.
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) items << action->text();
        // Down highlights the first item, Return triggers it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The click goes to the native window, so Qt itself has to find the widget under the point and
    // ask it for its menu. The point must therefore be in the dialog's coordinates.
    const QPoint onWindow = dialog.GetWindow(5).mapTo(&dialog, QPoint(30, 40));
    QTest::mouseClick(dialog.windowHandle(), Qt::RightButton, {}, onWindow);
    kit.settle();
    EXPECT_EQ(items, QStringList{"About Pellum(&A)..."});
    EXPECT_EQ(kit.dialogsRun, (std::vector<std::string>{"about", "about"}));
    dialog.OnSysCommand(0xF020); // SC_MINIMIZE: not ours
    EXPECT_EQ(kit.dialogsRun, (std::vector<std::string>{"about", "about"}));

    // The steps above saw just the kit's note "about"; here the real box is built and checked.
    app::CAboutDlg about(&dialog);
    EXPECT_EQ(about.windowTitle(), "About Pellum");
    EXPECT_EQ(about.findChildren<QLabel*>("aboutLine").size(), 3);
    auto buttons = about.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "Close");
    // Shown without exec, so the test goes on and can click the button itself.
    about.show();
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(PellumWindowsTest, ExitAndEscapeCloseTheDialog) {
    app::CPellumDlg& dialog = kit.open(loop);
    kit.click(IDC_EXIT);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The same dialog object is shown again. Its result is still Accepted from "Exit", so the
    // Rejected below can only come from Escape.
    dialog.show();
    kit.settle();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    kit.settle();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
} // namespace recorder
