#pragma once
// The main dialog `CPellumDlg` without its windows: the view and page state, selection, the
// recording buttons, the modal dialogs around stopped channels and the hover pop-ups. Every
// handler works through MainDialogView and ChannelCommands.
#include "recorder/MainDialogView.h"

#include <cstdint>
#include <functional>
#include <string>

namespace recorder {

enum class SizeType { Restored, Minimized, Maximized };

class PellumDlgLogic {
public:
    PellumDlgLogic(MainDialogView& view, ChannelCommands& channels);

    // Steps 5, 8 to 10 of `CPellumDlg::OnInitDialog`: layout, the sixteen view, the channels and
    // the selection of channel 0. Until then OnSize changes nothing.
    void OnInitDialog();

    void OnRecord();
    void OnStopAll();
    void OnStartAll();
    // Stops every channel, runs the dialog (given the current channel) and starts them again,
    // also when the dialog could not run.
    void RunWithChannelsStopped(const std::function<void(int currentChannel)>& runDialog);

    void OnPrevPage();
    void OnNextPage();
    void OnViewSingle();
    void OnViewFour();
    void OnViewSixteen();

    void SelectChannel(int channel);
    // `CPellumDlg::OnHoverChannel`: channel 0-15, or -1 for the background and the panel.
    void OnHoverChannel(int channel);
    void OnSize(SizeType type, int cx, int cy);

    void UpdatePager();
    void LayoutPanel();
    void LayoutSingle(int channel);
    void LayoutFour(int page);
    void LayoutSixteen();
    void ShowPopupFor(int channel);

    int PageCount() const { return pageCount_; }
    int Page() const { return page_; }
    int LastHover() const { return lastHover_; }
    int CurrentChannel() const { return currentChannel_; }
    const std::string& PageText() const { return pageText_; }
    const Rect& VideoArea() const { return videoArea_; }

private:
    void layoutByViewMode(bool sixteenToo);
    void place(const ChannelPlacement& placement);

    MainDialogView& view_;
    ChannelCommands& channels_;
    int pageCount_ = 1;
    int page_ = 1;
    int lastHover_ = -1;
    int currentChannel_ = 0;
    std::string pageText_;
    Rect videoArea_;
    bool initialised_ = false;
};

} // namespace recorder
