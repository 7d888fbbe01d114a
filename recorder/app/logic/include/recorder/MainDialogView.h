#pragma once
// What the main dialog's logic needs from its windows (MainDialogView) and from the channel
// supervision (ChannelCommands). The Qt dialog implements both; tests use fakes.
#include "recorder/PellumGeometry.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace recorder {

class MainDialogView {
public:
    virtual ~MainDialogView() = default;

    // `CControlPanelDlg::GetViewMode`: 1, 4 or 16 for the checked view button, 0 for none.
    virtual uint32_t GetViewMode() const = 0;
    virtual void CheckViewButton(uint32_t mode) = 0;
    virtual bool IsPopupEnabled() const = 0;
    virtual void SetPager(std::string_view pageText, bool prevEnabled, bool nextEnabled) = 0;
    virtual void SetRecordButtonText(std::string_view text) = 0;

    // The panel's rectangle in the dialog's client coordinates, and the client size.
    virtual Rect PanelRect() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void MovePanel(const Rect& rect) = 0;
    virtual void MoveVideoArea(const Rect& rect) = 0;
    // Shows the window at the rectangle, or hides it.
    virtual void PlaceWindow(int channel, const std::optional<Rect>& rect) = 0;

    // Gives the window the focus and marks it selected (its red border). Nothing else selects a
    // window: a focus that arrives otherwise (a right click, the dialog activated) does not.
    virtual void FocusWindow(int channel) = 0;
    virtual void ClearSelected(int channel) = 0;
    virtual void ShowInfoPopup(int channel, bool show) = 0;
};

class ChannelCommands {
public:
    virtual ~ChannelCommands() = default;
    // The watchdog and every configured channel, once the dialog's controls exist.
    virtual void StartAllChannels() = 0;
    // Around a modal dialog that may use the recordings: every channel stopped, then started
    // again with the table as it is then.
    virtual void StopChannelsForModal() = 0;
    virtual void RestartChannelsAfterModal() = 0;
    // The controller's recording and the window's recording flag together; the flag keeps
    // recording on across restarts of the channel.
    virtual void SetRecording(int channel, bool on) = 0;
    virtual bool IsRecording(int channel) const = 0;
};

} // namespace recorder
