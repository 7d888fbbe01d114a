/*
 * Builds the main form on a fake loop and clock, with its play thread not started, so that the
 * test itself drives playback. cycles() is the basic step: it runs play cycles on the caller's
 * thread, then the loop's pending work. playFor() and toLastFrame() repeat it singly until the
 * clock or the play command ends them.
 */
#include "PacedPlayer.h"

#include <readers/CVImageData.h>

using namespace player;

PacedPlayer::PacedPlayer(const std::string& exeFolder, std::function<void()> onPaint) {
    FormServices services;
    services.ExeFolder = exeFolder;
    services.MessageBox = &messages;
    services.Factory = MakeRecordingReader();
    services.Clock = &clock;
    services.StartPlayThread = false;
    form = std::make_unique<TKRMMainForm>(loop, std::move(services));
    form->PaintRequested = [this, onPaint = std::move(onPaint)] {
        form->FormPaint();
        onPaint();
    };
    form->FormCreate();
    form->SetImageBoxSize(320, 240);
}

PacedPlayer::~PacedPlayer() {
    form->FormClose();
    form->FormDestroy();
}

void PacedPlayer::cycles(int count) {
    for (int i = 0; i < count; ++i) form->Thread().RunCycle(std::stop_token());
    loop.runPending();
}

void PacedPlayer::playFor(int64_t milliseconds) {
    const int64_t end = clock.now.load() + milliseconds;
    // The cap ends the loop even if the cycles stop moving the clock on.
    for (int i = 0; i < 100000 && clock.now.load() < end; ++i) cycles(1);
}

void PacedPlayer::toLastFrame(int maxCycles) {
    form->ForwardEndClick();
    for (int i = 0; i < maxCycles && form->PlayCommand.load() != kCommandNone; ++i) cycles(1);
}

void PacedPlayer::showAlone(int channel) {
    form->ChannelTable[size_t(channel)].Status[2] = 0;
    form->ChannelClick(channel);
}
