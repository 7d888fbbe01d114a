// FormPaint's picture, sampled pixel by pixel, and the split, channel, assign and mouse handlers.
#include <gtest/gtest.h>

#include <playertest/PlayerTestSupport.h>

using namespace player;
using player_test::FormHarness;

namespace {

// Paints the whole slot of a channel in one colour.
void fillSlot(TKRMMainForm& form, int channel, Bgr colour) {
    uint8_t* slot = form.ChannelFrameBuffers.Slot(channel);
    for (size_t i = 0; i < ::ChannelFrameBuffers::SlotBytes; i += 3) {
        slot[i] = colour.b;
        slot[i + 1] = colour.g;
        slot[i + 2] = colour.r;
    }
}

// Opens a recording and pauses it, so handlers start step commands the test does not run.
player_test::FakeFrameSource& openAndPause(FormHarness& h) {
    auto& source = h.open();
    h.form->PlayClick();
    return source;
}

TEST(Display, AtStartOnlyTheGridAndTheBorder) {
    FormHarness h;
    h.form->FormPaint();
    const VideoCanvas& canvas = h.form->ImageCanvas;
    EXPECT_EQ(canvas.Width(), 640);
    // Grid lines at multiples of the cell size, from 4 to W - 4.
    EXPECT_EQ(canvas.Pixel(160, 4), kWhite);
    EXPECT_EQ(canvas.Pixel(160, 3), kBlack);
    EXPECT_EQ(canvas.Pixel(160, 475), kWhite);
    EXPECT_EQ(canvas.Pixel(160, 476), kBlack);
    EXPECT_EQ(canvas.Pixel(4, 120), kWhite);
    EXPECT_EQ(canvas.Pixel(635, 360), kWhite);
    EXPECT_EQ(canvas.Pixel(636, 360), kBlack);
    // The border: its left and top edges lie inside the box.
    EXPECT_EQ(canvas.Pixel(0, 300), kWhite);
    EXPECT_EQ(canvas.Pixel(300, 0), kWhite);
    EXPECT_EQ(canvas.Pixel(80, 60), kBlack);
}

TEST(Display, TwoByTwoCellShowsItsMappedChannelWithTheRedOutline) {
    FormHarness h;
    openAndPause(h);
    h.form->Division4Click();
    const int map[] = {5, 1, 2, 3};
    for (int i = 0; i < 4; ++i) h.form->CellMap4[size_t(i)] = map[i];
    for (int ch = 0; ch < 16; ++ch) h.form->ChannelTable[size_t(ch)].Status[2] = 0;
    h.form->ChannelTable[5].Status[0] = 1;
    fillSlot(*h.form, 5, {10, 20, 30});
    fillSlot(*h.form, 0, {90, 90, 90});
    h.form->FormPaint();
    const VideoCanvas& canvas = h.form->ImageCanvas;
    EXPECT_EQ(canvas.Pixel(100, 100), (Bgr{10, 20, 30}));
    EXPECT_EQ(canvas.Pixel(0, 100), kRed);     // the outline is drawn over the border
    EXPECT_EQ(canvas.Pixel(320, 100), kRed);   // right edge of the outline
    EXPECT_EQ(canvas.Pixel(100, 240), kRed);   // bottom edge over the grid line
    EXPECT_EQ(canvas.Pixel(420, 100), kBlack); // cell 1: channel 1, never written
    EXPECT_EQ(canvas.Pixel(420, 240), kWhite);
}

TEST(Display, CropMovesTheSourceRectangle) {
    FormHarness h;
    auto& source = openAndPause(h);
    h.form->ChannelTable[0].Status[2] = 0;
    h.form->ChannelClick(0);
    // 640 x 480 box: the single cell is 639 x 479; a picture of 639 + crops wide maps 1:1.
    source.CropLeft = 10;
    source.CropRight = 0;
    source.CropTop = 14;
    source.CropBottom = 0;
    h.form->FrameHeader = {649, 489};
    uint8_t* slot = h.form->ChannelFrameBuffers.Slot(0);
    // Picture row y from the top lies at slot row 488 - y; mark row 10 and column 10.
    for (int x = 0; x < 649; ++x) slot[size_t(488 - 10) * 2160 + size_t(x) * 3] = 200;
    for (int y = 0; y < 489; ++y) slot[size_t(488 - y) * 2160 + 10 * 3 + 1] = 150;
    h.form->FormPaint();
    const VideoCanvas& canvas = h.form->ImageCanvas;
    // Source top = CropTop - 4 = 10, source left = 10: both marks meet at the cell's corner.
    EXPECT_EQ(canvas.Pixel(1, 1), (Bgr{200, 150, 0}));
    EXPECT_EQ(canvas.Pixel(5, 1).b, 200);
    EXPECT_EQ(canvas.Pixel(5, 1).g, 0);
    EXPECT_EQ(canvas.Pixel(1, 5).g, 150);
}

TEST(Display, OversizedOrEmptyPicturesAreClampedOrSkipped) {
    FormHarness h;
    auto& source = openAndPause(h);
    h.form->ChannelTable[0].Status[2] = 0;
    h.form->ChannelClick(0);
    fillSlot(*h.form, 0, {1, 2, 3});
    // The start-up size: the source is clipped to the slot's 720 x 576 and the destination
    // shrinks in proportion (a quarter of the cell).
    h.form->FrameHeader = {2880, 2304};
    h.form->FormPaint();
    EXPECT_EQ(h.form->ImageCanvas.Pixel(50, 50), (Bgr{1, 2, 3}));
    EXPECT_EQ(h.form->ImageCanvas.Pixel(300, 300), kBlack);
    source.CropLeft = 800; // nothing left to draw
    fillSlot(*h.form, 0, {9, 9, 9});
    h.form->FormPaint();
    EXPECT_EQ(h.form->ImageCanvas.Pixel(50, 50), kBlack);
}

TEST(Display, ChannelsWithoutVideoAreClearedOnEveryPaint) {
    FormHarness h;
    openAndPause(h);
    fillSlot(*h.form, 3, {7, 7, 7});
    h.form->ChannelTable[3].Status[2] = 1;
    h.form->DisplayOn = 0;
    h.form->FormPaint();
    EXPECT_EQ(h.form->ChannelFrameBuffers.Slot(3)[1000], 0);
}

TEST(Display, NoDisplayStillMovesTheProgressBarAndCaptions) {
    FormHarness h;
    auto& source = openAndPause(h);
    h.form->ChannelTable[0].Status[2] = 0;
    fillSlot(*h.form, 0, {7, 7, 7});
    h.form->DisplayOn = 0;
    source.FilePos = 3 << 16;
    h.form->DateText = "2024/01/02";
    h.form->FormPaint();
    EXPECT_EQ(h.form->ProgressBarTime.Position, 3);
    EXPECT_EQ(h.form->StaticTextDate.Caption, "2024/01/02");
    EXPECT_EQ(h.form->ImageCanvas.Pixel(80, 60), kBlack);
}

TEST(Display, SplitButtonsResetTheSelectionOutsideTheGridAndKeepTheSlots) {
    FormHarness h;
    openAndPause(h);
    h.form->SelectedCell = 10;
    fillSlot(*h.form, 2, {5, 5, 5});
    h.form->Division9Click();
    EXPECT_EQ(h.form->SelectedCell, 1);
    EXPECT_EQ(h.form->ChannelFrameBuffers.Slot(2)[0], 5);
    EXPECT_EQ(h.form->StepCount.load(), 17);
    EXPECT_EQ(h.form->PlayCommand.load(), kCommandStepForwardExport);
    EXPECT_EQ(h.form->CellWidth, 640 / 3);
    h.form->SelectedCell = 5;
    h.form->Division4Click();
    EXPECT_EQ(h.form->SelectedCell, 1);
    h.form->SelectedCell = 4;
    h.form->Division4Click();
    EXPECT_EQ(h.form->SelectedCell, 4);
}

// After Last frame the refill steps of a new split run past the end of the recording: the
// cells show the last pictures of their channels, not black.
TEST(Display, AfterLastFrameANewSplitShowsTheLastPictures) {
    FormHarness h;
    auto& source = openAndPause(h);
    source.fallback.ok = false; // the recording has ended
    const Bgr colours[] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
    for (int channel = 0; channel < 4; ++channel) {
        fillSlot(*h.form, channel, colours[channel]);
        h.form->ChannelTable[size_t(channel)].Status[2] = 0;
    }
    h.form->ForwardEndClick();
    h.cycles(10);
    ASSERT_EQ(h.form->PlayCommand.load(), kCommandNone);
    for (void (TKRMMainForm::*split)() :
         {&TKRMMainForm::Division4Click, &TKRMMainForm::Division16Click,
          &TKRMMainForm::Division9Click, &TKRMMainForm::Division4Click}) {
        (h.form.get()->*split)();
        h.cycles(25); // the refill steps, all past the end
        EXPECT_EQ(h.form->PlayCommand.load(), kCommandNone);
        h.form->FormPaint();
        const int side = h.form->SplitSide.load();
        for (int channel = 0; channel < 4; ++channel) {
            const int x = (channel % side) * (640 / side) + 640 / side / 2;
            const int y = (channel / side) * (480 / side) + 480 / side / 2;
            EXPECT_EQ(h.form->ImageCanvas.Pixel(x, y), colours[channel])
                << "split " << side << " channel " << channel;
        }
    }
}

TEST(Display, AssignModeMapsTheSelectedCellAndAdvances) {
    FormHarness h;
    openAndPause(h);
    h.form->Division9Click();
    h.form->SetupClick();
    EXPECT_EQ(h.form->AssignMode, 1);
    EXPECT_EQ(h.form->ChannelTable[0].Selected, 1);
    EXPECT_EQ(h.form->SelectedCell, 1);
    h.form->SelectedCell = 9;
    h.form->ChannelClick(3);
    EXPECT_EQ(h.form->CellMap9[8].load(), 3);
    EXPECT_EQ(h.form->SelectedCell, 1);
    EXPECT_EQ(h.form->ChannelOfCell(8), 3);
    // The yellow outline of the selected cell.
    h.form->FormPaint();
    EXPECT_EQ(h.form->ImageCanvas.Pixel(213, 100), kYellow);
    EXPECT_TRUE(h.skin.latches[skin::kEntrySetup]);
}

TEST(Display, ChannelClickChecksTheChannelAndItsVideo) {
    FormHarness h;
    openAndPause(h);
    h.form->ChannelClick(16);
    h.form->ChannelClick(-1);
    EXPECT_EQ(h.form->SplitSide.load(), 4);
    h.form->StaticTextSpeed.Caption = "8X";
    h.form->ChannelClick(2); // channel 3 without video
    EXPECT_EQ(h.form->SplitSide.load(), 4);
    EXPECT_EQ(h.form->StaticTextSpeed.Caption, "1X");
    h.form->ChannelTable[2].Status[2] = 0;
    h.form->ChannelClick(2);
    EXPECT_EQ(h.form->SplitSide.load(), 1);
    EXPECT_EQ(h.form->SingleChannel.load(), 3);
    EXPECT_EQ(h.form->StepCount.load(), 2);
    EXPECT_EQ(h.form->PlayCommand.load(), kCommandStepForwardExport);
}

TEST(Display, DoubleClickZoomsIntoTheCellsChannel) {
    FormHarness h;
    openAndPause(h);
    h.form->CellMap16[5] = 7;
    h.form->ChannelTable[7].Status[2] = 0;
    h.form->Exporting = 1;
    h.form->PaintBoxImageMouseDown(200, 150); // cell 5
    h.form->PaintBoxImageClick();
    h.form->PaintBoxImageDblClick();
    EXPECT_EQ(h.form->SplitSide.load(), 4); // nothing while exporting
    h.form->Exporting = 0;
    h.form->PaintBoxImageDblClick();
    EXPECT_EQ(h.form->SelectedCell, 6);
    EXPECT_EQ(h.form->ChannelTable[5].Selected, 1);
    EXPECT_EQ(h.form->SplitSide.load(), 1);
    EXPECT_EQ(h.form->SingleChannel.load(), 8);
}

TEST(Display, ClicksOnTheFarEdgeStayInTheGrid) {
    FormHarness h;
    h.form->PaintBoxImageMouseDown(640, 480);
    h.form->PaintBoxImageClick();
    EXPECT_EQ(h.form->SelectedCell, 16);
    h.form->SetImageBoxSize(2, 2); // a box smaller than the grid
    h.form->PaintBoxImageMouseDown(1, 1);
    h.form->PaintBoxImageClick();
    EXPECT_EQ(h.form->SelectedCell, 1);
}

TEST(Display, HintIsTheCellsCameraTitle) {
    FormHarness h;
    openAndPause(h);
    h.form->ChannelTable[6].Title = "Gate";
    h.form->ChannelTable[6].Status[2] = 0;
    h.form->PaintBoxImageMouseMove(500, 130); // cell 7 of 4 x 4
    EXPECT_EQ(h.form->PaintBoxImage.Hint, "");
    h.form->PaintBoxImageMouseMove(400, 130); // cell 6
    EXPECT_EQ(h.form->PaintBoxImage.Hint, "Gate");
    h.form->ChannelClick(6);
    h.form->ChannelTable[0].Title = "Yard";
    h.form->PaintBoxImageMouseMove(10, 10);
    EXPECT_EQ(h.form->PaintBoxImage.Hint, "Gate");
}

TEST(Display, SnapshotCaptionIsWrittenIntoThePicture) {
    FormHarness h;
    openAndPause(h);
    h.form->SnapshotCaption = 1;
    h.form->StaticTextDate.Caption = "";
    h.form->DateText = "2024/01/02";
    h.form->TimeText = "03:04:05";
    h.form->FormPaint();
    EXPECT_TRUE(h.form->ImageCaption.Shown);
    EXPECT_EQ(h.form->ImageCaption.Text, "2024/01/0203:04:05");
    EXPECT_EQ(h.form->ImageCaption.X, 640 - 150);
    EXPECT_EQ(h.form->ImageCaption.Y, 480 - 20);
}

} // namespace
