/*
 * Runs playback, single steps and export on a worker thread steered by the shared PlayerState. A
 * cycle takes the current command, steps the source under FrameSourceMutex and copies what it
 * needs into a report. With that lock released, it waits until the frame is due, updates the
 * captions under StatusMutex and asks the host to repaint. When there is nothing to step, it
 * sleeps in slices and watches for a changed command. Start ends an earlier run before it begins a
 * new one.
 */
#include "player/PlayThread.h"

#include <algorithm>

#include <readers/CVImageData.h>

#include "player/FrameTimeText.h"

namespace player {
namespace {
uint8_t* decodeBufferOf(PlayerState& state) {
    return state.DecodeBuffer.empty() ? nullptr : state.DecodeBuffer.data();
}
} // namespace

PlayThread::PlayThread(PlayerState& state, PlayThreadHost& host, PlayClock& clock)
    : state_(state), host_(host), clock_(clock) {}

// Joining here keeps the thread from using the pacer and the references after the object is gone.
PlayThread::~PlayThread() {
    RequestStop();
    Join();
}

// The earlier thread must be joined before the pacer and finished_ are touched, and finished_ is
// cleared before the new thread exists, or it could overwrite the value set by a very short run.
void PlayThread::Start() {
    RequestStop();
    Join();
    BeginRun();
    finished_ = false;
    thread_ = std::jthread([this](std::stop_token stop) { Proc(stop); });
}

void PlayThread::RequestStop() {
    if (thread_.joinable()) thread_.request_stop();
}

// Do not call this while holding FrameSourceMutex: the thread may need that lock to finish its
// cycle, and both would wait forever.
void PlayThread::Join() {
    if (thread_.joinable()) thread_.join();
}

void PlayThread::BeginRun() { pacer_ = PlayPacer{}; }

void PlayThread::Proc(std::stop_token stop) {
    while (RunCycle(stop)) {}
    finished_ = true;
}

bool PlayThread::stepSourceReady() const {
    // Step commands run only on an open recording whose decode buffer exists (".dat" needs none).
    return state_.FileOpen.load() != 0 &&
           (state_.OpenFileType == kKindDat || !state_.DecodeBuffer.empty());
}

bool PlayThread::RunCycle(std::stop_token stop) {
    if (stop.stop_requested()) return false;
    // The exchange reads and clears the flag in one step, so a request arriving at the same moment
    // is not lost.
    if (state_.PacingReset.exchange(false)) pacer_.Reset();

    const Cycle cycle = runStep();
    // Anything but an unbroken playback (a pause, a step, an export) starts a new paced run.
    if (!cycle.paced) pacer_.Reset();
    // The step has released the source lock by now, so the wait inside reportFrame does not block
    // other users of the source.
    if (cycle.shown) reportFrame(cycle, stop);
    if (cycle.commandEnded)
        host_.RequestRepaint(stop); // whatever the split, the command's end is shown
    if (!cycle.stepped) {
        idleUntilCommand(stop);
        return !stop.stop_requested();
    }
    // The source lock is free during this rest, which gives other threads a chance to take it.
    clock_.Sleep(kCycleRestMilliseconds, stop);
    return true;
}

PlayThread::Cycle PlayThread::runStep() {
    Cycle cycle;
    // Held for the whole step and the copying of the report, so the source cannot change between
    // the two.
    std::lock_guard sourceLock(state_.FrameSourceMutex);
    CVImageData& source = *state_.ActiveImageData.get();
    switch (state_.PlayCommand.load()) {
    case kCommandPlay:
    case kCommandBackPlay: runPlayStep(source, cycle); break;
    case kCommandStepForwardExport: runStepCommand(source, state_.Exporting.load(), cycle); break;
    case kCommandStepForward:
    case kCommandFirstFrame: runStepCommand(source, 0, cycle); break;
    case kCommandLastFrame: runToLastFrame(source, cycle); break;
    default: break;
    }
    if (cycle.shown) {
        Report& report = cycle.report;
        report.channel = source.Channel;
        std::copy(std::begin(source.StatusFlags), std::end(source.StatusFlags), report.status);
        report.title = source.Title;
        report.time = source.CurrentTime;
        report.speed = source.Speed.load();
        report.frameRate = source.FrameRate;
        report.streamMilliseconds = source.StreamMilliseconds;
        // Clears the bit of the frame's own channel: mask 0111 with channel 2 leaves 0011, the
        // other channels of this step.
        report.otherChannels = uint16_t(source.StepChannelMask & ~(1u << (source.Channel & 15)));
    }
    return cycle;
}

void PlayThread::runPlayStep(CVImageData& source, Cycle& cycle) {
    const int32_t speed = source.Speed.load();
    // Leaving stepped false sends the cycle into idleUntilCommand instead of the short rest.
    if (!state_.Playing.load() || !state_.FileOpen.load() || speed == 0) return;
    cycle.stepped = true;
    const bool stepped = source.StepFrame(speed, decodeBufferOf(state_),
                                          state_.SingleChannel.load(), state_.Exporting.load());
    if (stepped) {
        // Counted consecutively, so scattered bad frames of a long file never rewind it.
        failures_ = 0;
        cycle.shown = true;
        // An export is not held to the recorded time and runs as fast as the frames can be read.
        cycle.paced = !state_.Exporting.load();
        if (state_.Exporting.load()) appendExport(source);
        return;
    }
    // Playing is read again because it may have been cleared during the step; such a failure is
    // not counted.
    if (!state_.Playing.load()) {
        host_.PlaybackStopped();
        return;
    }
    // The old value is compared, so with a limit of 10 the twelfth failure in a row is the one
    // that stops playback.
    if (failures_++ > kFailureLimit) stopAtFailureLimit(source);
}

// The end of the file (or a run of bad frames): rewind, stop, and show the first frame.
void PlayThread::stopAtFailureLimit(CVImageData& source) {
    source.SeekFirstFrame();
    state_.Playing = 0;
    host_.PlaybackStopped();
    failures_ = 0;
    // With no steps pending, the first-frame command set next reads one frame and ends.
    state_.StepCount = 0;
    state_.PlayCommand = kCommandFirstFrame;
}

void PlayThread::runStepCommand(CVImageData& source, int recordFlag, Cycle& cycle) {
    cycle.stepped = true;
    if (stepSourceReady())
        cycle.shown =
            source.StepFrame(1, decodeBufferOf(state_), state_.SingleChannel.load(), recordFlag);
    // The count holds the steps after this one: starting from 2, three cycles run and the third
    // ends the command. It goes down even if no frame was read, so the command cannot hang on a
    // failing source.
    if (state_.StepCount.load() > 0)
        --state_.StepCount;
    else
        endStepCommand(source, cycle);
}

// Steps forward until the recording ends; the frame last read is the last frame.
void PlayThread::runToLastFrame(CVImageData& source, Cycle& cycle) {
    cycle.stepped = true;
    bool more = stepSourceReady();
    for (int i = 0; more && i < kLastFrameStepsPerCycle; ++i) {
        // The step count is an upper bound here; reaching 0 ends the search just as a failed step
        // does.
        more = state_.StepCount.load() > 0 &&
               source.StepFrame(1, decodeBufferOf(state_), state_.SingleChannel.load(), 0);
        if (more) --state_.StepCount;
    }
    // Frames remain, so the command stays set and the next cycle continues; limiting the steps per
    // cycle lets the source lock go in between.
    if (more) return;
    cycle.shown = stepSourceReady();
    endStepCommand(source, cycle);
}

void PlayThread::endStepCommand(CVImageData& source, Cycle& cycle) {
    state_.PlayCommand = kCommandNone;
    // With the speed at 0, a later play command steps nothing until a new speed is set.
    source.Speed = 0;
    cycle.commandEnded = true;
}

void PlayThread::appendExport(CVImageData& source) {
    const int channel = source.Channel;
    // Entry 0 of ExportChannels belongs to no single channel, so channel 0 uses entry 1, and the
    // size check allows for that shift.
    if (!state_.ChannelInSplit(channel) || channel + 1 >= int(state_.ExportChannels.size())) return;
    // Failure is reported when a selected channel's write fails and leaves an error text. In the
    // other cases, an unselected channel included, the host is told the export has moved on.
    if (state_.ExportChannels[size_t(channel) + 1].load() && !source.WriteRecordFrame() &&
        !source.RecordFileError().empty()) {
        host_.ExportFailed();
        return;
    }
    host_.ExportAppended();
}

void PlayThread::reportFrame(const Cycle& cycle, std::stop_token stop) {
    const Report& report = cycle.report;
    const auto frameTime = MakeFrameTime(report.time);
    if (cycle.paced && frameTime) {
        // Shown when it is due: the captions and the picture change together.
        const int64_t tenthsOfMicroseconds = int64_t(frameTime->Ticks);
        // Splits the ticks into whole seconds and milliseconds: 25,400,000 ticks are second 2 and
        // 540 milliseconds.
        const int64_t due = pacer_.DueAt(tenthsOfMicroseconds / 10'000'000,
                                         int(tenthsOfMicroseconds / 10'000 % 1000), report.speed,
                                         report.frameRate, clock_.NowMilliseconds());
        clock_.SleepUntil(due, stop);
    } else if (cycle.paced && report.streamMilliseconds >= 0) {
        // Pictures without a time stamp: paced by the stream's own picture rate.
        const int64_t due =
            pacer_.DueAt(report.streamMilliseconds / 1000, int(report.streamMilliseconds % 1000),
                         report.speed, report.frameRate, clock_.NowMilliseconds());
        clock_.SleepUntil(due, stop);
    }
    {
        std::lock_guard statusLock(state_.StatusMutex);
        // A channel number beyond the table is skipped, while the date and time further down are
        // still updated.
        if (report.channel < int(state_.ChannelTable.size())) {
            CHANNEL_DATA& entry = state_.ChannelTable[size_t(report.channel)];
            entry.Title = report.title;
            std::copy(std::begin(report.status), std::end(report.status), entry.Status);
        }
        // Their own stamps were overwritten by the last field's; what is known is that they
        // have a picture.
        for (size_t channel = 0; channel < state_.ChannelTable.size(); ++channel)
            if (report.otherChannels >> channel & 1) state_.ChannelTable[channel].Status[2] = 0;
        // Without a usable time stamp, the previous captions stay.
        if (frameTime) {
            state_.DateText = frameTime->Date;
            state_.TimeText = frameTime->Time;
        }
    }
    if (frameTime && !state_.DisplayOn.load()) host_.FrameTimeChanged();
    // RunCycle itself asks for a repaint when a command ends, so asking here as well would double
    // it.
    if (!cycle.commandEnded) requestRepaint(stop);
}

void PlayThread::requestRepaint(std::stop_token stop) {
    ++repaintCounter_;
    const int side = state_.SplitSide.load();
    // A single picture needs its own test, since a remainder by 1 is never 1. In larger splits,
    // the remainder thins out the repaints.
    if (side == 1 || (side > 0 && repaintCounter_ % side == 1)) {
        ++repaintCount_;
        // While DisplayOn is off, one in ten of these requests goes through, when the count ends
        // in 9.
        if (state_.DisplayOn.load() || repaintCount_ % 10 == 9) host_.RequestRepaint(stop);
        repaintCounter_ = kRepaintCounterRestart;
    }
}

// Reads the command fields and the speed under the source lock, giving idleUntilCommand one value
// to compare.
PlayThread::Commands PlayThread::currentCommands() {
    std::lock_guard sourceLock(state_.FrameSourceMutex);
    return {state_.FileOpen.load(), state_.Playing.load(), state_.PlayCommand.load(),
            state_.StepCount.load(), state_.ActiveImageData->Speed.load()};
}

// Nothing to step: sleep in slices until the UI thread gives a command (or the idle cycle ends).
void PlayThread::idleUntilCommand(std::stop_token stop) {
    // Only changes after this snapshot cut the wait short; a command set just before it is taken
    // up when the idle time runs out.
    const Commands before = currentCommands();
    for (int waited = 0; waited < kIdleMilliseconds && !stop.stop_requested();
         waited += kIdleSliceMilliseconds) {
        clock_.Sleep(kIdleSliceMilliseconds, stop);
        if (currentCommands() != before) return;
    }
}

} // namespace player
