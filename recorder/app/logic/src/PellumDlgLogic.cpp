/*
 * Turns the main dialog's commands into calls on the view and the channels, keeping the page, the
 * selected channel, the last hover and the picture area between them. View buttons set the page
 * count and page, the pager brings the page into range, and only then are the windows placed
 * inside the area that the panel layout left. Paging does not change the selected channel, so
 * choosing a view again returns to the page that holds it.
 */
#include "recorder/PellumDlgLogic.h"

#include "recorder/PellumDlgResources.h"

#include <cstdio>

namespace recorder {

PellumDlgLogic::PellumDlgLogic(MainDialogView& view, ChannelCommands& channels)
    : view_(view), channels_(channels) {}

// The panel comes first because the sixteen view is laid out in the area it leaves. The flag is
// set last, so size events arriving during these steps are ignored.
void PellumDlgLogic::OnInitDialog() {
    LayoutPanel();
    view_.CheckViewButton(16);
    OnViewSixteen();
    channels_.StartAllChannels();
    currentChannel_ = 0;
    SelectChannel(0);
    initialised_ = true;
}

void PellumDlgLogic::OnRecord() {
    const bool on = !channels_.IsRecording(currentChannel_);
    view_.SetRecordButtonText(on ? texts::kStop : texts::kStart);
    channels_.SetRecording(currentChannel_, on);
}

void PellumDlgLogic::OnStopAll() {
    // One text fits whichever channel is selected, since all of them end in the same state.
    view_.SetRecordButtonText(texts::kStart);
    for (int channel = 0; channel < kWindowCount; ++channel) channels_.SetRecording(channel, false);
}

// Every window gets the recording flag, configured or not: a channel without a host has no
// controller chain, so nothing of it is recorded, but it records as soon as it is configured.
void PellumDlgLogic::OnStartAll() {
    view_.SetRecordButtonText(texts::kStop);
    for (int channel = 0; channel < kWindowCount; ++channel) channels_.SetRecording(channel, true);
}

void PellumDlgLogic::RunWithChannelsStopped(const std::function<void(int)>& runDialog) {
    channels_.StopChannelsForModal();
    if (runDialog) runDialog(currentChannel_);
    channels_.RestartChannelsAfterModal();
}

void PellumDlgLogic::OnPrevPage() {
    // May step to 0 here; UpdatePager brings it back to 1 before the layout uses it.
    --page_;
    UpdatePager();
    layoutByViewMode(false);
}

void PellumDlgLogic::OnNextPage() {
    ++page_;
    UpdatePager();
    layoutByViewMode(false);
}

void PellumDlgLogic::OnViewSingle() {
    pageCount_ = 16;
    page_ = currentChannel_ + 1;
    UpdatePager();
    LayoutSingle(currentChannel_);
}

void PellumDlgLogic::OnViewFour() {
    pageCount_ = 4;
    // Pages count from 1: channel 6 gives 6 / 4 + 1 = 2, the page of channels 4 to 7.
    page_ = currentChannel_ / 4 + 1;
    UpdatePager();
    LayoutFour(page_);
}

void PellumDlgLogic::OnViewSixteen() {
    pageCount_ = 1;
    page_ = 1;
    UpdatePager();
    LayoutSixteen();
}

void PellumDlgLogic::SelectChannel(int channel) {
    // An index out of range leaves the current selection as it was.
    if (channel < 0 || channel >= kWindowCount) return;
    view_.SetRecordButtonText(channels_.IsRecording(channel) ? texts::kStop : texts::kStart);
    view_.FocusWindow(channel);
    currentChannel_ = channel;
    for (int other = 0; other < kWindowCount; ++other) {
        if (other != channel) view_.ClearSelected(other);
    }
}

void PellumDlgLogic::OnHoverChannel(int channel) {
    // Hovers are not remembered while pop-ups are off, so after enabling them the next hover is
    // compared with the last one handled.
    if (!view_.IsPopupEnabled()) return;
    if (channel == lastHover_) return;
    lastHover_ = channel;
    ShowPopupFor(channel);
}

void PellumDlgLogic::ShowPopupFor(int channel) {
    // With -1 no window matches, so every pop-up is hidden.
    for (int window = 0; window < kWindowCount; ++window)
        view_.ShowInfoPopup(window, window == channel);
}

// The sizes passed in are not used; LayoutPanel asks the view for the client size.
void PellumDlgLogic::OnSize(SizeType type, int, int) {
    if (type == SizeType::Minimized || !initialised_) return;
    LayoutPanel();
    layoutByViewMode(true);
}

void PellumDlgLogic::UpdatePager() {
    bool prevEnabled = true;
    bool nextEnabled = true;
    if (page_ < 2) {
        page_ = 1;
        prevEnabled = false;
    }
    // Page 17 of 16 becomes 16. With a single page both tests apply and both buttons are disabled.
    if (page_ >= pageCount_) {
        page_ = pageCount_;
        nextEnabled = false;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", page_, pageCount_);
    pageText_ = text;
    view_.SetPager(pageText_, prevEnabled, nextEnabled);
}

void PellumDlgLogic::LayoutPanel() {
    const PanelLayout layout =
        layoutPanel(view_.PanelRect(), view_.ClientWidth(), view_.ClientHeight());
    view_.MovePanel(layout.panel);
    view_.MoveVideoArea(layout.videoArea);
    videoArea_ = layout.videoArea;
}

void PellumDlgLogic::LayoutSingle(int channel) { place(layoutSingle(videoArea_, channel)); }
void PellumDlgLogic::LayoutFour(int page) { place(layoutFour(videoArea_, page)); }
void PellumDlgLogic::LayoutSixteen() { place(layoutSixteen(videoArea_)); }

void PellumDlgLogic::layoutByViewMode(bool sixteenToo) {
    switch (view_.GetViewMode()) {
    // In the single view the page stands for the channel, counted from 1.
    case 1: LayoutSingle(page_ - 1); break;
    case 4: LayoutFour(page_); break;
    case 16:
        // Paging passes false, as this view has one page and its windows would not move; a resize
        // passes true.
        if (sixteenToo) LayoutSixteen();
        break;
    default: break;
    }
}

// Passes on empty entries too, which hides the windows left over from the previous view.
void PellumDlgLogic::place(const ChannelPlacement& placement) {
    for (int channel = 0; channel < kWindowCount; ++channel)
        view_.PlaceWindow(channel, placement[size_t(channel)]);
}

} // namespace recorder
