#pragma once
// What the main dialog's logic needs from its windows and from the channel supervision. The Qt
// dialog implements both; tests use fakes.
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

    // Channel window state (the window's flags).
    virtual bool IsRecording(int channel) const = 0;
    virtual void SetRecordingFlag(int channel, bool on) = 0;
    // Gives the window the focus; the window marks itself selected.
    virtual void FocusWindow(int channel) = 0;
    virtual void ClearSelected(int channel) = 0;
    virtual void ShowInfoPopup(int channel, bool show) = 0;
};

class ChannelSupervision {
public:
    virtual ~ChannelSupervision() = default;
    virtual void SetRecording(int channel, bool on) = 0;
    virtual void StartAllChannels() = 0;
    virtual void StopAllChannels() = 0;
};

} // namespace recorder
