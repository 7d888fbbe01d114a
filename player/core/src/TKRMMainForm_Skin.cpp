// The skin on the main form: loading it at start, the buttons' click actions, the layout it
// gives the controls, resizing and full screen.
#include "player/TKRMMainForm.h"

#include <skin/ButtonNames.h>

namespace player {

// The button map loads before the images, and the memo flag and control layout are read from the
// skin only after both loads.
void TKRMMainForm::LoadSkin() {
    Skin.LoadButtonMap(services_.ExeFolder);
    skin::SkinStart start;
    start.ExeFolder = services_.ExeFolder;
    start.Screen = Screen;
    SkinClientSize = Skin.LoadSkinImages(start);
    MemoInfo.Visible = Skin.MemoVisible != 0;
    applyLayout(Skin.LayoutControls());
}

void TKRMMainForm::applyLayout(const skin::ControlLayout& layout) {
    ControlsLayout = layout;
    SetImageBoxSize(layout.PaintBoxImage.Width, layout.PaintBoxImage.Height);
    ProgressBarTime.Left = layout.ProgressBarTime.Left;
    ProgressBarTime.Width = layout.ProgressBarTime.Width;
    // Record() later moves this mark using the bar's Left and Width set above: position 25 of Max
    // 100 on a bar 400 wide at Left 10 puts it at 110.
    Shape1.Left = layout.Shape1Left;
}

void TKRMMainForm::ImagePowerDownMouseDown(int x, int y) {
    Skin.ImagePowerDownMouseDown(x, y, *this);
}

void TKRMMainForm::ImagePowerDownMouseUp(int x, int y) {
    Skin.ImagePowerDownMouseUp(x, y, *this);
    // Copied once the skin has handled the release, because PaintBoxMainDblClick reads it to
    // choose between the previous and the next recording.
    LastButton = Skin.LastButton;
}

void TKRMMainForm::PaintBoxMainMouseMove(int x, int y) { Skin.PaintBoxMainMouseMove(x, y, *this); }

void TKRMMainForm::PaintBoxMainMouseLeave() { Skin.PaintBoxMainMouseLeave(*this); }

void TKRMMainForm::FormResize(int clientWidth, int clientHeight) {
    // An empty result leaves the current layout as it is.
    if (const auto layout = Skin.FormResize(clientWidth, clientHeight)) applyLayout(*layout);
}

// Bypasses applyLayout: the picture fills the screen from 0,0, while the progress bar and export
// mark keep their coordinates.
void TKRMMainForm::FullScreen1Click(int screenWidth, int screenHeight) {
    Skin.FullScreen1Click(screenWidth, screenHeight);
    ControlsLayout.PanelImageBox = {0, 0, screenWidth, screenHeight};
    ControlsLayout.PaintBoxImage = ControlsLayout.PanelImageBox;
    SetImageBoxSize(screenWidth, screenHeight);
    MemoInfo.Visible = false;
}

std::optional<skin::WindowRestore> TKRMMainForm::N111Click() {
    auto restore = Skin.N111Click();
    // This only turns the memo on; without ShowMemo it stays as it was. The caller gets the
    // restore data to act on.
    if (restore && restore->ShowMemo) MemoInfo.Visible = true;
    return restore;
}

void TKRMMainForm::ButtonClick(int entry) {
    using enum skin::ButtonAction;
    switch (skin::ButtonActionOf(entry)) {
    case PowerDown:
        // Halting also ends a running export, so its file is closed before the window is asked to
        // close.
        HaltPlayback();
        sleepUi(100);
        if (CloseRequested) CloseRequested();
        break;
    case LoadFile: LoadFileClick(); break;
    case Division4: Division4Click(); break;
    case Division9: Division9Click(); break;
    case Division16: Division16Click(); break;
    case Setup: SetupClick(); break;
    case Play: PlayClick(); break;
    case BackwardEnd: BackwardEndClick(); break;
    case Backward: BackwardClick(); break;
    case BackPlay: BackPlayClick(); break;
    case Stop: StopClick(); break;
    case ForwardEnd: ForwardEndClick(); break;
    case Forward: ForwardClick(); break;
    // Channels are passed on zero-based: kEntryCh1 gives 0, and the entry two above it gives 2.
    case Channel: ChannelClick(entry - skin::kEntryCh1); break;
    case Print: PrintClick(); break;
    case SaveJPG: SaveJPGClick(); break;
    case Goto: GotoClick(); break;
    // Inside this switch a bare Record names the enumerator, so this-> is needed to reach the
    // method.
    case Record: this->Record(); break;
    case About: About1Click(); break;
    case OpenWeb: OpenWebClick(); break;
    case None: break;
    }
    controlsChanged();
}

skin::SkinLatches TKRMMainForm::Latches() const {
    // The values are positional: swapping two would still compile, but KeyButtonClick would then
    // light the wrong buttons.
    return {Playing.load() != 0, AssignMode != 0, Exporting.load() != 0};
}

void TKRMMainForm::PaintForm() { OnMessage(WM_PAINT, 0, 0); }

void TKRMMainForm::MoveWindowBy(int dx, int dy) {
    if (MoveRequested) MoveRequested(dx, dy);
}

void TKRMMainForm::ShowHint(const std::string& hint, bool show) {
    PaintBoxMain.Hint = hint;
    PaintBoxMain.ShowHint = show;
}

} // namespace player
