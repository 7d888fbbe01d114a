// The transport buttons: they drive the play thread through its command word, step count,
// Playing and the source's Speed. StepCount is always set before PlayCommand, because the
// play thread may read the command at any moment.
#include <algorithm>

#include "player/SpeedCycle.h"
#include "player/TKRMMainForm.h"
#include "player/player_texts.h"

namespace player {

void TKRMMainForm::PlayClick() {
    if (FileOpen.load()) {
        Playing = Playing.load() ? 0 : 1;
        setLatch(skin::kEntryPlay, Playing.load() != 0);
        // Whoever pressed it (mouse, key, a reopen), the button shows the new state.
        if (Playing.load())
            drawButtonActive(skin::kEntryPlay);
        else
            drawButtonNormal(skin::kEntryPlay);
        ActiveImageData->Speed = Playing.load() ? 1 : 0;
        PlayCommand = kCommandPlay;
    }
    StaticTextSpeed.Caption = texts::kOneX;
    controlsChanged();
}

void TKRMMainForm::HaltPlayback() {
    if (Playing.load() == 1) {
        Playing = 0;
        drawButtonNormal(skin::kEntryPlay);
    }
    if (Exporting.load() == 1) {
        drawButtonNormal(skin::kEntryRecord);
        Exporting = 0;
        DisplayOn = 1;
        endExport();
    }
    StaticTextSpeed.Caption = texts::kOneX;
    controlsChanged();
}

void TKRMMainForm::BackPlayClick() {
    StepCount = 2;
    ActiveImageData->Speed = Playing.load() ? -1 : 0;
    PlayCommand = kCommandBackPlay;
    StaticTextSpeed.Caption = texts::kOneX;
    controlsChanged();
}

void TKRMMainForm::StopClick() {
    HaltPlayback();
    StepCount = 1;
    PlayCommand = kCommandStepForward;
}

void TKRMMainForm::BackwardEndClick() {
    HaltPlayback();
    // Kept from the original design; the frame-source lock is what makes the seek safe.
    sleepUi(500);
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        ActiveImageData->SeekFirstFrame();
        PacingReset = true;
    }
    // One step forward from the start reads the first frame itself.
    StepCount = 0;
    PlayCommand = kCommandFirstFrame;
}

void TKRMMainForm::ForwardEndClick() {
    if (!FileOpen.load()) return;
    HaltPlayback();
    sleepUi(500);
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        const int64_t target =
            int64_t(ActiveImageData->LastFramePos) - 2 * int64_t(ActiveImageData->FrameLength);
        ActiveImageData->SeekPosition(uint32_t(std::max<int64_t>(target, 0)));
        PacingReset = true;
    }
    // From just before the last frames the thread steps forward until the recording ends.
    StepCount = PlayThread::kLastFrameSteps;
    PlayCommand = kCommandLastFrame;
}

void TKRMMainForm::ForwardClick() {
    const int32_t speed = NextForwardSpeed(ActiveImageData->Speed.load());
    ActiveImageData->Speed = speed;
    StaticTextSpeed.Caption = SpeedCaption(speed);
    controlsChanged();
}

void TKRMMainForm::BackwardClick() {
    const int32_t speed = NextBackwardSpeed(ActiveImageData->Speed.load());
    ActiveImageData->Speed = speed;
    StaticTextSpeed.Caption = SpeedCaption(speed);
    controlsChanged();
}

void TKRMMainForm::KeyButtonClick(int button) {
    ButtonClick(button);
    const skin::SkinLatches latches = Latches();
    const std::pair<int, bool> toggles[] = {{skin::kEntryPlay, latches.Playing},
                                            {skin::kEntrySetup, latches.AssignMode},
                                            {skin::kEntryRecord, latches.Exporting}};
    for (const auto& [toggle, pressed] : toggles) {
        setLatch(toggle, pressed);
        if (pressed)
            drawButtonActive(toggle);
        else
            drawButtonNormal(toggle);
    }
    PaintForm();
}

} // namespace player
