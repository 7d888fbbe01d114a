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

PlayThread::~PlayThread() {
    RequestStop();
    Join();
}

void PlayThread::Start() {
    RequestStop();
    Join();
    BeginRun();
    finished_ = false;
    thread_ = std::jthread([this](std::stop_token stop) { Proc(stop); });
}

void PlayThread::RequestStop() {
    if (thread_.joinable())
        thread_.request_stop();
}

void PlayThread::Join() {
    if (thread_.joinable())
        thread_.join();
}

void PlayThread::BeginRun() { lastPaced_ = 0; }

void PlayThread::Proc(std::stop_token stop) {
    while (RunCycle(stop)) {
    }
    finished_ = true;
}

bool PlayThread::stepSourceReady() const {
    // Step commands run only on an open recording whose decode buffer exists (".dat" needs none).
    return state_.FileOpen.load() != 0 &&
           (state_.OpenFileType == kKindDat || !state_.DecodeBuffer.empty());
}


bool PlayThread::RunCycle(std::stop_token stop) {
    if (stop.stop_requested())
        return false;
    const int64_t cycleStart = clock_.CurrentSecond();
    if (state_.PacingReset.exchange(false))
        lastPaced_ = 0;

    Report report;
    bool reported = false;
    {
        std::lock_guard sourceLock(state_.FrameSourceMutex);
        CVImageData& source = *state_.ActiveImageData.get();
        switch (state_.PlayCommand.load()) {
        case kCommandPlay:
        case kCommandBackPlay: runPlayStep(source); break;
        case kCommandStepForwardExport: runStepCommand(source, 1, state_.Exporting.load()); break;
        case kCommandStepForward: runStepCommand(source, 1, 0); break;
        case kCommandStepBackToStart:
        case kCommandStepBackFromEnd: runStepCommand(source, -1, 0); break;
        default: break;
        }
        report.speed = source.Speed.load();
        if (state_.FileOpen.load() && report.speed != 0) {
            report.channel = source.Channel;
            std::copy(std::begin(source.StatusFlags), std::end(source.StatusFlags), report.status);
            report.title = source.Title;
            report.time = source.CurrentTime;
            reported = true;
        }
    }
    if (reported)
        reportFrame(report, cycleStart, stop);

    if (state_.FileOpen.load() && currentSpeed() == 0) {
        if (stop.stop_requested())
            return false;
        clock_.Sleep(400, stop);
    }
    clock_.Sleep(5, stop);
    return true;
}

int32_t PlayThread::currentSpeed() {
    std::lock_guard sourceLock(state_.FrameSourceMutex);
    return state_.ActiveImageData->Speed.load();
}

void PlayThread::runPlayStep(CVImageData& source) {
    const int32_t speed = source.Speed.load();
    if (!state_.Playing.load() || !state_.FileOpen.load() || speed == 0)
        return;
    const bool stepped = source.StepFrame(speed, decodeBufferOf(state_), state_.SingleChannel.load(),
                                          state_.Exporting.load());
    if (stepped) {
        // Counted consecutively, so scattered bad frames of a long file never rewind it.
        failures_ = 0;
        if (state_.Exporting.load())
            appendExport(source);
        return;
    }
    if (!state_.Playing.load()) {
        host_.PlaybackStopped();
        return;
    }
    if (failures_++ > kFailureLimit) {
        source.SeekFirstFrame();
        state_.Playing = 0;
        host_.PlaybackStopped();
        failures_ = 0;
    }
}

void PlayThread::runStepCommand(CVImageData& source, int count, int recordFlag) {
    if (stepSourceReady())
        source.StepFrame(count, decodeBufferOf(state_), state_.SingleChannel.load(), recordFlag);
    if (state_.StepCount.load() > 0) {
        --state_.StepCount;
    } else {
        state_.PlayCommand = kCommandNone;
        source.Speed = 0;
    }
}

void PlayThread::appendExport(CVImageData& source) {
    const int channel = source.Channel;
    if (!state_.ChannelInSplit(channel) || channel + 1 >= int(state_.ExportChannels.size()))
        return;
    if (state_.ExportChannels[size_t(channel) + 1].load())
        source.WriteRecordFrame();
    host_.ExportAppended();
}

void PlayThread::reportFrame(const Report& report, int64_t cycleStart, std::stop_token stop) {
    const auto frameTime = MakeFrameTime(report.time);
    {
        std::lock_guard statusLock(state_.StatusMutex);
        if (report.channel < int(state_.ChannelTable.size())) {
            CHANNEL_DATA& entry = state_.ChannelTable[size_t(report.channel)];
            entry.Title = report.title;
            std::copy(std::begin(report.status), std::end(report.status), entry.Status);
        }
        if (frameTime) {
            state_.DateText = frameTime->Date;
            state_.TimeText = frameTime->Time;
        }
    }
    if (frameTime && !state_.DisplayOn.load())
        host_.FrameTimeChanged();

    requestRepaint(stop);

    if (report.speed <= 1 && !state_.Exporting.load() && frameTime && lastPaced_ < frameTime->Ticks) {
        lastPaced_ = frameTime->Ticks;
        clock_.WaitForSecondAfter(cycleStart, stop);
    }
}

void PlayThread::requestRepaint(std::stop_token stop) {
    ++repaintCounter_;
    const int side = state_.SplitSide.load();
    if (side == 1 || (side > 0 && repaintCounter_ % side == 1)) {
        ++repaintCount_;
        if (state_.DisplayOn.load() || repaintCount_ % 10 == 9)
            host_.RequestRepaint(stop);
        repaintCounter_ = 101;
    }
}

} // namespace player
