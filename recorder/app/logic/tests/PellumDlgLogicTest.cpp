/*
 * Drives the dialog logic through its command handlers and checks the outcome in the fake view,
 * without real windows. A small fixture pairs one fake with one logic object and runs the
 * initialisation, after which the tests select channels, switch views, page, resize, hover and
 * record. Expectations read either the fake's fields or the logic's own current channel and last
 * hover. One test builds the pair by hand because it needs the state before initialisation.
 */
#include "recorder/PellumDlgLogic.h"

#include "FakeMainDialogView.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace recorder {
namespace {

using test::FakeMainDialogView;

// Gives a test an initialised dialog. The view is declared before the logic because members are
// constructed in declaration order and the logic is handed the view on construction.
struct Dialog {
    FakeMainDialogView view;
    // The same fake is passed twice, once as the view and once as the channel commands.
    PellumDlgLogic logic{view, view};
    Dialog() { logic.OnInitDialog(); }

    void select(int channel) { logic.SelectChannel(channel); }
    void view1() {
        // The button is checked before the handler runs, as with a real click, where the button's
        // state has already changed when the click is reported.
        view.CheckViewButton(1);
        logic.OnViewSingle();
    }
    void view4() {
        view.CheckViewButton(4);
        logic.OnViewFour();
    }
    void view16() {
        view.CheckViewButton(16);
        logic.OnViewSixteen();
    }
    // Lists the visible windows in ascending order, so a result can be compared with a plain list
    // of channel numbers.
    std::vector<int> shown() const {
        std::vector<int> windows;
        for (int i = 0; i < kWindowCount; ++i)
            if (view.windows[size_t(i)]) windows.push_back(i);
        return windows;
    }
};

TEST(PellumDlgLogicTest, StartsInTheSixteenViewWithChannelZeroSelected) {
    Dialog d;
    EXPECT_EQ(d.view.viewMode, 16u);
    EXPECT_EQ(d.view.pageText, "1/1");
    EXPECT_FALSE(d.view.prevEnabled);
    EXPECT_FALSE(d.view.nextEnabled);
    // A single page holds all the windows in this view, which is why both pager buttons are off.
    EXPECT_EQ(d.view.shownCount(), 16);
    EXPECT_EQ(d.logic.CurrentChannel(), 0);
    EXPECT_TRUE(d.view.selected[0]);
    // Comparing the whole list also proves that the channels were started exactly once.
    EXPECT_EQ(d.view.calls, (std::vector<std::string>{"start all"}));
    EXPECT_EQ(d.view.recordButton, "Start");
    // The panel went to the right edge; the picture area is what is left of it.
    EXPECT_EQ(d.view.panel.right, d.view.clientWidth);
    EXPECT_EQ(d.view.videoArea, (Rect{0, 0, d.view.panel.left, d.view.clientHeight}));
}

// Each row: a command on the dialog, then the pager and the windows it must show.
TEST(PellumDlgLogicTest, PagerTextsAndPagesOverCommandSequences) {
    // The command is "1", "4" or "16" for a view, "N" for the next page and "P" for the previous
    // one.
    struct Step {
        const char* command;
        const char* pageText;
        bool prev, next;
        std::vector<int> shown;
    };
    struct Case {
        const char* name;
        int current;
        std::vector<Step> steps;
    };
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // The first page of a view follows from the selected channel: channel 9 lies on page 9 / 4 + 1
    // = 3 of the four view, and channel 14 is page 15 of the single view. Paging on at either end
    // must leave the page as it is.
    const std::vector<Case> cases = {
        {"single from channel 6",
         6,
         {{"1", "7/16", true, true, {6}},
          {"N", "8/16", true, true, {7}},
          {"P", "7/16", true, true, {6}},
          {"P", "6/16", true, true, {5}}}},
        {"single runs into both ends",
         14,
         {{"1", "15/16", true, true, {14}},
          {"N", "16/16", true, false, {15}},
          {"N", "16/16", true, false, {15}},
          {"16", "1/1", false, false, all}}},
        {"single at channel 0",
         0,
         {{"1", "1/16", false, true, {0}}, {"P", "1/16", false, true, {0}}}},
        {"four from channel 9",
         9,
         {{"4", "3/4", true, true, {8, 9, 10, 11}},
          {"P", "2/4", true, true, {4, 5, 6, 7}},
          {"P", "1/4", false, true, {0, 1, 2, 3}},
          {"N", "2/4", true, true, {4, 5, 6, 7}},
          {"N", "3/4", true, true, {8, 9, 10, 11}},
          {"N", "4/4", true, false, {12, 13, 14, 15}}}},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case keeps the page and selection of one sequence out of the
        // next.
        Dialog d;
        // The selection has to come before the first view command, since that command picks its
        // page from the selected channel.
        d.select(c.current);
        for (const Step& step : c.steps) {
            // Made a std::string because == on the raw pointers would compare addresses instead of
            // text.
            const std::string command = step.command;
            if (command == "1")
                d.view1();
            else if (command == "4")
                d.view4();
            else if (command == "16")
                d.view16();
            else if (command == "N")
                d.logic.OnNextPage();
            else
                d.logic.OnPrevPage();
            // Names the case and command in each failure message below, as the loops share the
            // same source lines.
            SCOPED_TRACE(std::string(c.name) + ", after " + command);
            EXPECT_EQ(d.view.pageText, step.pageText);
            EXPECT_EQ(d.view.prevEnabled, step.prev);
            EXPECT_EQ(d.view.nextEnabled, step.next);
            EXPECT_EQ(d.shown(), step.shown);
            // Paging never moves the selection.
            EXPECT_EQ(d.logic.CurrentChannel(), c.current);
            EXPECT_TRUE(d.view.selected[size_t(c.current)]);
        }
    }
}

// Resizes through maximised, minimised and restored states in different views. The panel must keep
// its width and vertical place, while the windows of the current view are laid out again.
TEST(PellumDlgLogicTest, ResizeKeepsThePanelRightAndRelaysTheCurrentView) {
    Dialog d;
    // Taken before any resize, so the expectations below also prove that the width of 203 survives
    // them.
    const int panelWidth = d.view.panel.width();
    d.select(9);
    d.view4();
    d.logic.OnNextPage(); // page 4: windows 12-15
    // The fake's client size is changed together with the arguments of OnSize, so both sources
    // agree on the new size.
    d.view.clientWidth = 1600;
    d.view.clientHeight = 900;
    d.logic.OnSize(SizeType::Maximized, 1600, 900);
    EXPECT_EQ(d.view.panel, (Rect{1600 - panelWidth, 12, 1600, 696}));
    EXPECT_EQ(d.view.videoArea, (Rect{0, 0, 1600 - panelWidth, 900}));
    // (1600 - 203) / 2 = 698, so window 15, the bottom right cell of page 4, spans 698 to 1396.
    const int cellWidth = (1600 - panelWidth) / 2;
    EXPECT_EQ(d.view.windows[15], (Rect{cellWidth, 450, 2 * cellWidth, 900}));
    // The page reached by paging survives the resize; it does not fall back to page 3, where
    // selected channel 9 lies.
    EXPECT_EQ(d.shown(), (std::vector<int>{12, 13, 14, 15}));

    // Minimising moves nothing.
    d.view.clientWidth = 0;
    d.view.clientHeight = 0;
    d.logic.OnSize(SizeType::Minimized, 0, 0);
    // With a client width of 0, a layout would have put the panel's right edge at 0.
    EXPECT_EQ(d.view.panel.right, 1600);

    d.view.clientWidth = 800;
    d.view.clientHeight = 700;
    d.view1();
    d.logic.OnSize(SizeType::Restored, 800, 700);
    // Channel 9 is still selected, so its window alone fills the picture area, 597 pixels wide.
    EXPECT_EQ(d.view.windows[9], (Rect{0, 0, 800 - panelWidth, 700}));
    d.view16();
    d.view.clientWidth = 1000;
    d.logic.OnSize(SizeType::Restored, 1000, 700);
    // Dividing before multiplying is deliberate: 797 / 4 * 4 = 796, one pixel short of the panel.
    EXPECT_EQ(d.view.windows[15]->right, (1000 - panelWidth) / 4 * 4);
    // No channel window reaches into the panel.
    for (const auto& window : d.view.windows) {
        if (window) {
            EXPECT_LE(window->right, d.view.panel.left);
        }
    }
}

// A size message can arrive while the dialog is still being built, so the logic must ignore it
// until OnInitDialog has run. The logic is therefore created without the fixture.
TEST(PellumDlgLogicTest, ResizeBeforeInitialisationChangesNothing) {
    FakeMainDialogView view;
    PellumDlgLogic logic(view, view);
    const Rect panel = view.panel;
    logic.OnSize(SizeType::Restored, 927, 710);
    EXPECT_EQ(view.panel, panel);
    // The fake starts with no window placed, so 0 means that no layout took place.
    EXPECT_EQ(view.shownCount(), 0);
}

TEST(PellumDlgLogicTest, PopupsFollowTheHoverOnlyWhileEnabled) {
    Dialog d;
    // Returns a list instead of a single channel, so a pop-up that was not closed would show up as
    // a second entry.
    auto shownPopups = [&d] {
        std::vector<int> popups;
        for (int i = 0; i < kWindowCount; ++i)
            if (d.view.popup[size_t(i)]) popups.push_back(i);
        return popups;
    };
    d.logic.OnHoverChannel(3);
    EXPECT_TRUE(shownPopups().empty());
    // -1 stands for no channel. A hover while pop-ups are disabled is not remembered either.
    EXPECT_EQ(d.logic.LastHover(), -1);

    d.view.popupEnabled = true;
    d.logic.OnHoverChannel(3);
    EXPECT_EQ(shownPopups(), (std::vector<int>{3}));
    d.logic.OnHoverChannel(5);
    // Moving from 3 straight to 5 must close the first pop-up as well as open the second.
    EXPECT_EQ(shownPopups(), (std::vector<int>{5}));

    // Unchecked: the pop-up that is up stays up, whatever the mouse does.
    d.view.popupEnabled = false;
    d.logic.OnHoverChannel(-1);
    d.logic.OnHoverChannel(7);
    EXPECT_EQ(shownPopups(), (std::vector<int>{5}));

    // Checked again: moving over the same channel changes nothing, another one or the
    // background does.
    d.view.popupEnabled = true;
    // The hovers ignored above left the last channel at 5, so this one counts as no change.
    d.logic.OnHoverChannel(5);
    EXPECT_EQ(shownPopups(), (std::vector<int>{5}));
    d.logic.OnHoverChannel(-1);
    EXPECT_TRUE(shownPopups().empty());
    EXPECT_EQ(d.logic.LastHover(), -1);
    // A second move over the background finds no pop-up to close and must not use -1 as a channel
    // index.
    d.logic.OnHoverChannel(-1);
    EXPECT_TRUE(shownPopups().empty());
}

TEST(PellumDlgLogicTest, RecordTogglesTheCurrentChannelOnly) {
    Dialog d;
    d.select(4);
    d.logic.OnRecord();
    EXPECT_EQ(d.view.recordButton, "Stop");
    EXPECT_TRUE(d.view.recording[4]);
    // Samples both neighbours and both ends of the channel range.
    for (int other : {0, 3, 5, 15}) EXPECT_FALSE(d.view.recording[size_t(other)]);
    // The button follows the selection.
    d.select(5);
    EXPECT_EQ(d.view.recordButton, "Start");
    // Selecting 5 must also clear the mark on 4.
    EXPECT_FALSE(d.view.selected[4]);
    // Channel 4 went on recording while it was not selected, so returning to it brings "Stop"
    // back.
    d.select(4);
    EXPECT_EQ(d.view.recordButton, "Stop");
    d.logic.OnRecord();
    EXPECT_EQ(d.view.recordButton, "Start");
    EXPECT_FALSE(d.view.recording[4]);
}

TEST(PellumDlgLogicTest, StartAllAndStopAllCoverAllSixteenChannels) {
    Dialog d;
    d.select(2);
    d.logic.OnStartAll();
    // The button shows the state of selected channel 2, which is now recording like the others.
    EXPECT_EQ(d.view.recordButton, "Stop");
    for (int i = 0; i < kWindowCount; ++i) {
        // The streamed index tells which channel failed.
        EXPECT_TRUE(d.view.recording[size_t(i)]) << i;
    }
    d.logic.OnStopAll();
    EXPECT_EQ(d.view.recordButton, "Start");
    for (int i = 0; i < kWindowCount; ++i) {
        EXPECT_FALSE(d.view.recording[size_t(i)]) << i;
    }
}

TEST(PellumDlgLogicTest, ModalDialogsRunBetweenStoppedAndRestartedChannels) {
    Dialog d;
    d.select(11);
    // Drops the "start all" logged by the initialisation, so only the modal sequence is compared.
    d.view.calls.clear();
    // Both start values are the opposite of what is expected, so the test also fails if the
    // callback never runs.
    int seenChannel = -1;
    bool runningDuringDialog = true;
    d.logic.RunWithChannelsStopped([&](int channel) {
        seenChannel = channel;
        // Sampled inside the callback, because the channels are running again by the time the call
        // returns.
        runningDuringDialog = d.view.channelsRunning;
    });
    EXPECT_EQ(seenChannel, 11);
    EXPECT_FALSE(runningDuringDialog);
    EXPECT_EQ(d.view.calls, (std::vector<std::string>{"stop for modal", "restart after modal"}));

    // No dialog to run (not built in yet, or it failed): the channels still come back.
    d.view.calls.clear();
    // An empty callback must not be called, yet the stop and the restart still have to come as a
    // pair.
    d.logic.RunWithChannelsStopped({});
    EXPECT_EQ(d.view.calls, (std::vector<std::string>{"stop for modal", "restart after modal"}));
}

} // namespace
} // namespace recorder
