#include "recorder/ChannelSupervision.h"

#include "recorder/LiveTexts.h"
#include "recorder/RecorderMessages.h"
#include "recorder/RequestTables.h"
#include "platform/TimeText.h"

#include <cstdio>
#include <cstring>

namespace recorder {

ChannelSupervision::ChannelSupervision(platform::EventLoop& loop, ChannelTable& table,
                                       const Windows& windows, const Controllers& controllers,
                                       MessageListModel& log)
    : platform::MessageTarget(loop), Table(table), ChannelWindows(windows),
      ChannelControllers(controllers), Log(log), TimeText(&platform::currentLocalTimeText) {}

ChannelSupervision::~ChannelSupervision() { StopAllChannels(); }

bool ChannelSupervision::StartChannel(uint32_t channel) {
    if (channel >= kChannelCount) return false;
    const bool started = StartChain(channel);
    ShowRecordingState(channel);
    return started;
}

bool ChannelSupervision::StartChain(uint32_t channel) {
    ChannelWindowModel& window = *ChannelWindows[channel];
    CChannelController& controller = *ChannelControllers[channel];
    CHANNEL_INFO& record = Table[channel];
    // Recording lives in the window's flags, so it survives every restart.
    const uint32_t flags = window.GetFlags();
    window.ClosePicture();
    const FrameRateRow* rate = frameRateRow(record.FrameRate);
    if (!window.Setup(fieldText(record.Name), rate ? rate->DisplayInterval : 0)) return false;
    if (fieldText(record.Host).empty()) return true;
    if (!controller.Start(&record, &window, handle())) {
        LogStartFailure(channel);
        return false;
    }
    LoggedStartFailure[channel].clear();
    // A connect that fails at once leaves the channel silent until the watchdog.
    (void)controller.OpenSource();
    if (flags & CHANNEL_FLAG_RECORDING) controller.SetRecording(true);
    LogChannelStart(channel);
    return true;
}

void ChannelSupervision::LogStartFailure(uint32_t channel) {
    // Once per cause: the watchdog retries every 30 seconds.
    const std::string& failure = ChannelControllers[channel]->GetStartFailure();
    if (failure == LoggedStartFailure[channel]) return;
    LoggedStartFailure[channel] = failure;
    AddLogMessage(&Table[channel], failure);
}

void ChannelSupervision::ShowRecordingState(uint32_t channel) {
    const CChannelController& controller = *ChannelControllers[channel];
    uint32_t set = 0;
    if (controller.IsWaitingForRelocation()) set |= CHANNEL_FLAG_RELOCATING;
    if (controller.IsWriting()) set |= CHANNEL_FLAG_WRITING;
    const uint32_t shown = CHANNEL_FLAG_RELOCATING | CHANNEL_FLAG_WRITING;
    if ((ChannelWindows[channel]->GetFlags() & shown) != set)
        ChannelWindows[channel]->SetFlags(set, shown & ~set);
}

void ChannelSupervision::OnRelocated(uint32_t channel) {
    if (!ChannelControllers[channel]->FinishRelocation()) {
        // Left to the watchdog, as a start that failed.
        LogStartFailure(channel);
        StopChannel(channel);
    }
    ShowRecordingState(channel);
}

void ChannelSupervision::LogChannelStart(uint32_t channel) {
    // A Max size too small for two full chunks records with a larger limit: say which, once
    // for each form of the channel's record (every reconnect starts the channel again).
    const CHANNEL_INFO& record = Table[channel];
    const uint64_t limit = ChannelControllers[channel]->GetRecordingLimit();
    if (limit == uint64_t(record.MaxSizeMB) << 20) return;
    std::optional<CHANNEL_INFO>& logged = RaiseLoggedFor[channel];
    if (logged && std::memcmp(&*logged, &record, sizeof record) == 0) return;
    logged = record;
    AddLogMessage(&record, texts::maxSizeRaised(limit));
}

void ChannelSupervision::StopChannel(uint32_t channel) {
    if (channel >= kChannelCount) return;
    ChannelControllers[channel]->Stop();
    ShowRecordingState(channel);
}

bool ChannelSupervision::StartAllChannels() {
    SetTimer(TIMER_WATCHDOG, kWatchdogPeriodMs);
    // A channel that cannot start is logged by StartChannel and left to the watchdog; the
    // others keep running.
    for (uint32_t channel = 0; channel < kChannelCount; ++channel) (void)StartChannel(channel);
    return true;
}

void ChannelSupervision::StopAllChannels() {
    KillTimer(TIMER_WATCHDOG);
    for (uint32_t channel = 0; channel < kChannelCount; ++channel) {
        if (ChannelControllers[channel]->IsStarted()) StopChannel(channel);
        KillTimer(channel);
    }
}

void ChannelSupervision::StopChannelsForModal() {
    StopAllChannels();
    // The dialog may open the recordings: no worker may hold one.
    for (uint32_t channel = 0; channel < kChannelCount; ++channel) {
        ChannelControllers[channel]->CancelRelocation();
        ShowRecordingState(channel);
    }
    StoppedForModal = true;
}

void ChannelSupervision::RestartChannelsAfterModal() {
    StoppedForModal = false;
    StartAllChannels();
}

void ChannelSupervision::SetChannelRecording(uint32_t channel, bool on) {
    if (channel >= kChannelCount) return;
    ChannelControllers[channel]->SetRecording(on);
    if (on)
        ChannelWindows[channel]->SetFlags(CHANNEL_FLAG_RECORDING, 0);
    else
        ChannelWindows[channel]->SetFlags(0, CHANNEL_FLAG_RECORDING);
    ShowRecordingState(channel);
}

bool ChannelSupervision::IsChannelRecording(uint32_t channel) const {
    return channel < kChannelCount &&
           (ChannelWindows[channel]->GetFlags() & CHANNEL_FLAG_RECORDING) != 0;
}

platform::LRESULT ChannelSupervision::OnNetEvent(platform::WPARAM code, platform::LPARAM lParam) {
    const auto* record = reinterpret_cast<const CHANNEL_INFO*>(lParam);
    // The number comes from the record's place in the table, never from its stored Index.
    const int found = Table.channelOf(record);
    if (found < 0) return 0;
    const auto channel = uint32_t(found);
    const char* text = "";
    switch (code) {
    case NET_EVENT_CONNECT:
        text = texts::kNetworkConnect;
        if (!StoppedForModal) ChannelWindows[channel]->SetFlags(CHANNEL_FLAG_CONNECTED, 0);
        break;
    case NET_EVENT_CLOSE:
    case NET_EVENT_ERROR:
        text = code == NET_EVENT_CLOSE ? texts::kNetworkClose : texts::kNetworkError;
        ChannelWindows[channel]->SetFlags(0, CHANNEL_FLAG_CONNECTED);
        StopChannel(channel);
        // A stale event while a modal dialog holds the recordings arms nothing.
        if (!StoppedForModal) ArmReconnect(channel);
        break;
    default: break;
    }
    AddLogMessage(record, text);
    return 0;
}

void ChannelSupervision::ArmReconnect(uint32_t channel) {
    // Setting a running timer restarts its period: a close and an error of one connection
    // give one reconnect, 5 seconds after the second.
    SetTimer(channel, kReconnectDelayMs);
}

void ChannelSupervision::OnTimer(std::uintptr_t id) {
    if (StoppedForModal) {
        KillTimer(id);
        return;
    }
    if (id == TIMER_WATCHDOG) {
        RunWatchdog();
    } else if (id < kChannelCount) {
        KillTimer(id);
        (void)StartChannel(uint32_t(id));
    }
}

void ChannelSupervision::RunWatchdog() {
    for (uint32_t channel = 0; channel < kChannelCount; ++channel) {
        // Every channel's count is taken, so each pass sees only its own period.
        const uint32_t frames = ChannelControllers[channel]->TakeFrameCount();
        if (frames != 0 || fieldText(Table[channel].Host).empty()) continue;
        AddLogMessage(&Table[channel], texts::kUnknownError);
        StopChannel(channel);
        (void)StartChannel(channel);
        KillTimer(channel);
    }
}

platform::LRESULT ChannelSupervision::OnMessage(std::uint32_t msg, platform::WPARAM wParam,
                                                platform::LPARAM lParam) {
    if (msg == WM_NET_EVENT) return OnNetEvent(wParam, lParam);
    if (msg == WM_RECORD_RELOCATED) {
        const int channel = Table.channelOf(reinterpret_cast<const CHANNEL_INFO*>(lParam));
        if (channel >= 0) OnRelocated(uint32_t(channel));
    }
    if (msg == WM_RECORD_WRITE_FAILED) {
        const auto* record = reinterpret_cast<const CHANNEL_INFO*>(lParam);
        if (Table.channelOf(record) >= 0) AddLogMessage(record, texts::kRecordingWriteFailed);
    }
    return 0;
}

void ChannelSupervision::AddLogMessage(const CHANNEL_INFO* record, const std::string& text) {
    const int channel = Table.channelOf(record);
    if (channel < 0) return;
    char number[16];
    std::snprintf(number, sizeof number, "%02d", channel + 1);
    Log.AddItem({number, fieldText(record->Name), TimeText(), text});
}

} // namespace recorder
