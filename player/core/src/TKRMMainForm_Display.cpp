// The video display: FormPaint, the split and channel buttons, assign mode and the mouse on
// the video cells.
#include <algorithm>

#include "player/CellGrid.h"
#include "player/TKRMMainForm.h"
#include "player/player_texts.h"

namespace player {
namespace {
constexpr int kMaxChannel = 16;

// The frame source's values the painter needs, copied under the source lock.
struct SourceView {
    uint32_t filePos = 0;
    int cropTop = 0, cropRight = 0, cropLeft = 0, cropBottom = 0;
};
} // namespace

// Negative sizes become 0 and a side below 1 counts as 1, which keeps the divisions valid. Cell
// sizes round down: 719 across 4 cells gives 179.
void TKRMMainForm::SetImageBoxSize(int width, int height) {
    PaintBoxImage.Width = std::max(width, 0);
    PaintBoxImage.Height = std::max(height, 0);
    const int side = std::max(SplitSide.load(), 1);
    CellWidth = PaintBoxImage.Width / side;
    CellHeight = PaintBoxImage.Height / side;
}

void TKRMMainForm::FormPaint() {
    // A paint inside an update made under the frame-source lock would wait on it for good.
    if (!sourceLockFree("a paint")) return;
    const int width = PaintBoxImage.Width;
    const int height = PaintBoxImage.Height;
    const int side = std::max(SplitSide.load(), 1);
    const CellGrid grid{width, height, side};
    // The canvas is resized only when the box size has changed; otherwise its memory is reused and
    // just filled again.
    if (ImageCanvas.Width() != width || ImageCanvas.Height() != height)
        ImageCanvas.Resize(width, height);
    ImageCanvas.Fill(kBlack);

    for (int i = 1; i < side; ++i)
        ImageCanvas.DrawLine(4, i * CellHeight, width - 4, i * CellHeight, kWhite);
    for (int i = 1; i < side; ++i)
        ImageCanvas.DrawLine(i * CellWidth, 4, i * CellWidth, height - 4, kWhite);
    ImageCanvas.DrawOutline(0, 0, width, height, kWhite);

    // SelectedCell counts from 1 with 0 for none, while the grid counts cells from 0.
    if (SelectedCell != 0 && AssignMode) {
        const CellRect cell = grid.Cell(SelectedCell - 1);
        ImageCanvas.DrawOutline(cell.x, cell.y, cell.width, cell.height, kYellow);
    }
    std::array<CHANNEL_DATA, 17> channels;
    std::string date, time;
    {
        // The table and texts are copied under the lock, so the drawing below uses one consistent
        // state without holding StatusMutex.
        std::lock_guard statusLock(StatusMutex);
        channels = ChannelTable;
        date = DateText;
        time = TimeText;
    }
    for (int c = 0; c < side * side; ++c) {
        const int channel = ChannelOfCell(c);
        // ChannelOfCell gives -1 for a cell without a channel, so the range test must come before
        // the table is indexed.
        if (channel >= 0 && channel < kMaxChannel && channels[size_t(channel)].Status[0]) {
            const CellRect cell = grid.Cell(c);
            ImageCanvas.DrawOutline(cell.x, cell.y, cell.width, cell.height, kRed);
        }
    }

    setLatch(skin::kEntryPlay, Playing.load() != 0);
    setLatch(skin::kEntrySetup, AssignMode != 0);
    setLatch(skin::kEntryRecord, Exporting.load() != 0);
    ImageCaption.Shown = false;

    if (FileOpen.load()) {
        SourceView source;
        {
            // Held just for the copy and released before the buffer lock is taken, so the painter
            // does not hold both at once.
            std::lock_guard sourceLock(FrameSourceMutex);
            const CVImageData& active = *ActiveImageData.get();
            source = {active.FilePos, active.CropTop, active.CropRight, active.CropLeft,
                      active.CropBottom};
        }
        // The bar counts in units of 65536 bytes: file position 655360 gives 10.
        ProgressBarTime.Position = int(source.filePos >> 16);
        StaticTextDate.Caption = date;
        StaticTextTime.Caption = time;
        // The cut starts 4 rows above the top crop and is 4 rows taller, which leaves the bottom
        // edge in place. With a height of 480 and crops of 8 at top and bottom, y is 4 and the
        // height 468, ending at row 472 = 480 - 8.
        const platform::PixelRect from{source.cropLeft, source.cropTop - 4,
                                       FrameHeader.Width - source.cropLeft - source.cropRight,
                                       FrameHeader.Height - source.cropTop - source.cropBottom + 4};
        // Held through the whole loop, so the slots cannot be refilled under this lock while they
        // are cleared or drawn.
        std::lock_guard bufferLock(ChannelFrameBuffers.Mutex());
        for (int c = 0; c < side * side; ++c) {
            const int channel = ChannelOfCell(c);
            uint8_t* slot = ChannelFrameBuffers.Slot(channel);
            if (slot == nullptr) continue;
            // Status[2] is 0 for a channel with video, as ChannelClick also reads it. On 1 the
            // slot itself is zeroed, even with the display off, so the old picture does not come
            // back later.
            if (channels[size_t(channel)].Status[2] == 1)
                std::fill_n(slot, ::ChannelFrameBuffers::SlotBytes, uint8_t(0));
            if (!DisplayOn.load()) continue;
            // The picture is clamped to the slot's 720 x 576.
            const platform::PictureView picture{
                slot, ::ChannelFrameBuffers::SlotBytes,
                std::min<int>(FrameHeader.Width, int(::ChannelFrameBuffers::MaxWidth)),
                std::min<int>(FrameHeader.Height, int(::ChannelFrameBuffers::MaxHeight)),
                int(::ChannelFrameBuffers::RowBytes)};
            const CellRect cell = grid.Cell(c);
            // The picture starts one pixel inside the cell, which leaves the grid lines and the
            // red or yellow outline visible.
            ImageCanvas.DrawPicture({cell.x + 1, cell.y + 1, cell.width - 1, cell.height - 1},
                                    picture, from);
        }
        // Uses the captions set earlier in this same paint, so the text belongs to the date and
        // time now shown.
        if (SnapshotCaption)
            ImageCaption = {true, width - 150, height - 20,
                            StaticTextDate.Caption + StaticTextTime.Caption};
    }
}

void TKRMMainForm::Division4Click() { divisionClick(2); }
void TKRMMainForm::Division9Click() { divisionClick(3); }
void TKRMMainForm::Division16Click() { divisionClick(4); }

// Switches to side by side cells. While playback is stopped it also orders steps that refill the
// cells; during playback the running frames do that.
void TKRMMainForm::divisionClick(int side) {
    if (!Playing.load()) {
        StepCount = 17;
        PlayCommand = kCommandStepForwardExport;
    }
    SplitSide = side;
    SingleChannel = 0;
    ActiveImageData->Speed = 1;
    CellWidth = PaintBoxImage.Width / side;
    CellHeight = PaintBoxImage.Height / side;
    // Going from 16 cells to 4 with cell 10 selected would leave the selection outside the grid,
    // so it returns to cell 1.
    if (SelectedCell > side * side) SelectedCell = 1;
    // The slots keep their pictures: the refill steps replace those they reach, and where they
    // reach none (after Last frame they run past the end) the cells show the last pictures.
}

// In assign mode the click puts the channel into the selected cell; otherwise it shows the channel
// alone, provided it has video. Channels count from 0 here.
void TKRMMainForm::ChannelClick(int channel) {
    if (channel < 0 || channel >= kMaxChannel) return;
    const int side = SplitSide.load();
    if (AssignMode) {
        if (SelectedCell != 0 && side >= 2 && side <= 4 && SelectedCell <= side * side) {
            auto assign = [&](auto& map) { map[size_t(SelectedCell - 1)] = channel; };
            if (side == 2)
                assign(CellMap4);
            else if (side == 3)
                assign(CellMap9);
            else
                assign(CellMap16);
            // Moves on to the next cell so that channels can be assigned one after another. In a
            // 9-cell split, 4 leads to 5 and 9 wraps to 1.
            SelectedCell = SelectedCell % (side * side) + 1;
        }
    } else {
        bool hasVideo = false;
        {
            std::lock_guard statusLock(StatusMutex);
            // Only the flag is read under the lock, which is released before the view is changed.
            hasVideo = ChannelTable[size_t(channel)].Status[2] == 0;
        }
        if (hasVideo) {
            if (!Playing.load()) {
                ActiveImageData->Speed = 1;
                StepCount = 2;
                PlayCommand = kCommandStepForwardExport;
            }
            SplitSide = 1;
            // Stored counting from 1, since 0 means that no single channel is chosen;
            // ChannelOfCell subtracts the 1 again.
            SingleChannel = channel + 1;
        }
    }
    StaticTextSpeed.Caption = texts::kOneX;
    controlsChanged();
}

void TKRMMainForm::SetupClick() {
    // Toggles assign mode. Leaving it changes nothing else, so the selected cell is kept for the
    // next time.
    AssignMode = AssignMode ? 0 : 1;
    if (!AssignMode) return;
    const int side = SplitSide.load();
    // The 16-cell split starts at cell 1 each time, while the smaller splits keep a selection that
    // still fits.
    if (side == 4) {
        SelectedCell = 1;
        return;
    }
    if (side != 2 && side != 3) return;
    if (SelectedCell > side * side) SelectedCell = 1;
    std::lock_guard statusLock(StatusMutex);
    const bool anySelected =
        std::any_of(ChannelTable.begin(), ChannelTable.begin() + kMaxChannel,
                    [](const CHANNEL_DATA& entry) { return entry.Selected != 0; });
    if (!anySelected) {
        // With no channel marked, the one shown in the first cell is marked, if its number is in
        // range, and the selection moves to that cell.
        const int first = side == 2 ? CellMap4[0].load() : CellMap9[0].load();
        if (first >= 0 && first < kMaxChannel) ChannelTable[size_t(first)].Selected = 1;
        SelectedCell = 1;
    }
}

// Remembers the point for PaintBoxImageClick, which receives no coordinates of its own.
void TKRMMainForm::PaintBoxImageMouseDown(int x, int y) {
    ImageClickPointX = x;
    ImageClickPointY = y;
}

void TKRMMainForm::PaintBoxImageClick() {
    const CellGrid grid{PaintBoxImage.Width, PaintBoxImage.Height, std::max(SplitSide.load(), 1)};
    // CellAt counts from 0 and SelectedCell from 1.
    SelectedCell = grid.CellAt(ImageClickPointX, ImageClickPointY) + 1;
    std::lock_guard statusLock(StatusMutex);
    for (int i = 0; i < kMaxChannel; ++i) ChannelTable[size_t(i)].Selected = 0;
    ChannelTable[size_t(SelectedCell - 1)].Selected = 1;
}

void TKRMMainForm::PaintBoxImageDblClick() {
    // Does nothing during an export or when a single channel already fills the view.
    if (Exporting.load() || SplitSide.load() == 1) return;
    // Acts like the button of the channel in the selected cell, so assign mode applies here too. A
    // cell without a channel gives -1, which ChannelClick ignores.
    ChannelClick(ChannelOfCell(SelectedCell - 1));
}

void TKRMMainForm::PaintBoxImageMouseMove(int x, int y) {
    const CellGrid grid{PaintBoxImage.Width, PaintBoxImage.Height, std::max(SplitSide.load(), 1)};
    const int channel = ChannelOfCell(grid.HintCellAt(x, y));
    // Over a spot without a valid channel the previous hint stays.
    if (channel < 0 || channel >= kMaxChannel) return;
    std::lock_guard statusLock(StatusMutex);
    PaintBoxImage.Hint = ChannelTable[size_t(channel)].Title;
}

} // namespace player
