/*
 * Stands in for the dialog's windows and for the channel control by storing what it is told in
 * public fields. A test sets the inputs, such as client size, view mode and pop-up check, lets the
 * logic run, and then reads the fields back. The setters apply no rules of their own, so a wrong
 * call from the logic stays visible in the state.
 */
#pragma once
// MainDialogView and ChannelCommands in memory: what a test needs to see of the windows.
#include "recorder/MainDialogView.h"

#include <array>
#include <string>
#include <vector>

namespace recorder::test {

class FakeMainDialogView : public MainDialogView, public ChannelCommands {
public:
    // A dialog client of 927 x 710 pixels with the panel's template rectangle inside it.
    int clientWidth = 927;
    int clientHeight = 710;
    // The width of 203 puts the panel's left edge at 724 once it is aligned to a client width of
    // 927.
    Rect panel{700, 12, 903, 696};
    Rect videoArea;
    uint32_t viewMode = 0;
    bool popupEnabled = false;
    std::string pageText;
    bool prevEnabled = true;
    bool nextEnabled = true;
    std::string recordButton = "Start";
    ChannelPlacement windows;
    // One flag per window, so two windows left selected by mistake would both show up here.
    std::array<bool, kWindowCount> selected{};
    std::array<bool, kWindowCount> popup{};
    std::array<bool, kWindowCount> recording{};
    // Holds the start, stop and restart commands in the order they arrive; recording changes are
    // not logged here.
    std::vector<std::string> calls;
    bool channelsRunning = false;

    uint32_t GetViewMode() const override { return viewMode; }
    // Writes the same field that GetViewMode reads, so a test can press a view button and the
    // logic can check one through the same call.
    void CheckViewButton(uint32_t mode) override { viewMode = mode; }
    bool IsPopupEnabled() const override { return popupEnabled; }
    void SetPager(std::string_view text, bool prev, bool next) override {
        pageText = text;
        prevEnabled = prev;
        nextEnabled = next;
    }
    void SetRecordButtonText(std::string_view text) override { recordButton = text; }
    Rect PanelRect() const override { return panel; }
    int ClientWidth() const override { return clientWidth; }
    int ClientHeight() const override { return clientHeight; }
    // Replaces the rectangle that PanelRect returns, so the next layout starts from the moved
    // panel, as it would with a real window.
    void MovePanel(const Rect& rect) override { panel = rect; }
    void MoveVideoArea(const Rect& rect) override { videoArea = rect; }
    void PlaceWindow(int channel, const std::optional<Rect>& rect) override {
        // An empty rect is stored as it is and means hidden.
        windows[size_t(channel)] = rect;
    }
    // Does not clear the window selected before; that takes a separate ClearSelected call.
    void FocusWindow(int channel) override { selected[size_t(channel)] = true; }
    void ClearSelected(int channel) override { selected[size_t(channel)] = false; }
    void ShowInfoPopup(int channel, bool show) override { popup[size_t(channel)] = show; }

    void SetRecording(int channel, bool on) override { recording[size_t(channel)] = on; }
    bool IsRecording(int channel) const override { return recording[size_t(channel)]; }
    void StartAllChannels() override {
        calls.push_back("start all");
        channelsRunning = true;
    }
    void StopChannelsForModal() override {
        calls.push_back("stop for modal");
        channelsRunning = false;
    }
    void RestartChannelsAfterModal() override {
        calls.push_back("restart after modal");
        channelsRunning = true;
    }

    int shownCount() const {
        int count = 0;
        // has_value() adds 1 for a placed window and 0 for a hidden one.
        for (const auto& window : windows) count += window.has_value();
        return count;
    }
};

} // namespace recorder::test
