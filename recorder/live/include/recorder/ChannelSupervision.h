#pragma once
// The main dialog's supervision of the 16 channels (`CPellumDlg`'s StartChannel ... OnTimer
// and AddLogMessage) as a plain class: it receives the chains' WM_NET_EVENT messages and
// runs the 30-second watchdog and the 5-second reconnect timers on its event loop.
//
// The dialog creates the 16 windows and controllers, gives them here, and calls
// StartAllChannels once its controls exist. Setting and playback dialogs wrap their modal run
// in StopChannelsForModal / RestartChannelsAfterModal (or a ModalPause). UI thread only.
#include "recorder/CChannelController.h"
#include "recorder/ChannelTable.h"
#include "recorder/ChannelWindowModel.h"
#include "recorder/LiveMessages.h"
#include "recorder/MessageListModel.h"
#include "platform/MessageTarget.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace recorder {

class ChannelSupervision : public platform::MessageTarget {
public:
    using Windows = std::array<ChannelWindowModel*, kChannelCount>;
    using Controllers = std::array<CChannelController*, kChannelCount>;

    // Nothing starts here. The windows, controllers, table and log must outlive this object.
    ChannelSupervision(platform::EventLoop& loop, ChannelTable& table, const Windows& windows,
                       const Controllers& controllers, MessageListModel& log);
    // Stops every channel and kills the timers.
    ~ChannelSupervision() override;

    // (Re)starts channel i: the window is set up anew (name, display interval); a channel with
    // an empty host stays idle (true). False when its chain could not be built (logged once
    // per cause). A recording limit raised above Max size is logged once per form of the
    // channel's record.
    bool StartChannel(uint32_t channel);
    void StopChannel(uint32_t channel);
    // The watchdog, then every channel; a channel that fails is logged and left to the
    // watchdog. True.
    bool StartAllChannels();
    // Every channel stopped, the watchdog and every reconnect timer killed.
    void StopAllChannels();

    // For a modal dialog that may use the recordings (Setting, Playback): every channel is
    // stopped and, until the restart, late network events are only logged, arm no reconnect,
    // and timers do nothing.
    void StopChannelsForModal();
    // Leaves that state and starts every channel (with the table as it is now).
    void RestartChannelsAfterModal();
    bool AreChannelsStoppedForModal() const { return StoppedForModal; }

    // Stops the channels for as long as it lives.
    class ModalPause {
    public:
        explicit ModalPause(ChannelSupervision& supervision) : Supervision(supervision) {
            Supervision.StopChannelsForModal();
        }
        ~ModalPause() { Supervision.RestartChannelsAfterModal(); }
        ModalPause(const ModalPause&) = delete;
        ModalPause& operator=(const ModalPause&) = delete;

    private:
        ChannelSupervision& Supervision;
    };

    // The recording buttons: the controller's recording and the window's recording flag (the
    // recording icon follows what is really written: CHANNEL_FLAG_WRITING).
    void SetChannelRecording(uint32_t channel, bool on);
    bool IsChannelRecording(uint32_t channel) const;

    // WM_NET_EVENT: code and the record; a record that is not in the table is ignored.
    platform::LRESULT OnNetEvent(platform::WPARAM code, platform::LPARAM record);
    void OnTimer(std::uintptr_t id) override;
    platform::LRESULT OnMessage(std::uint32_t msg, platform::WPARAM wParam,
                                platform::LPARAM lParam) override;

    // Appends (channel number, NET name, local time, text) to the log.
    void AddLogMessage(const CHANNEL_INFO* record, const std::string& text);

    // Tests give a fixed clock for the time column.
    void SetTimeText(std::function<std::string()> timeText) { TimeText = std::move(timeText); }

private:
    void ArmReconnect(uint32_t channel);
    void RunWatchdog();
    void LogChannelStart(uint32_t channel);
    void LogStartFailure(uint32_t channel);
    bool StartChain(uint32_t channel);
    // The window says "relocating" while the channel's recording gets its new limit, and
    // shows the recording icon only while its frames are being written.
    void ShowRecordingState(uint32_t channel);
    void OnRelocated(uint32_t channel);

    ChannelTable& Table;
    Windows ChannelWindows;
    Controllers ChannelControllers;
    MessageListModel& Log;
    std::function<std::string()> TimeText;
    bool StoppedForModal = false;
    std::array<std::string, kChannelCount> LoggedStartFailure;
    std::array<std::optional<CHANNEL_INFO>, kChannelCount> RaiseLoggedFor;
};

} // namespace recorder
