/*
 * Builds the callbacks that open the program's modal dialogs; the setting and playback ones work
 * on the caller's channel table.
 */
#include "recorder/app/ModalDialogs.h"

#include "recorder/CChannelSettingDlg.h"
#include "recorder/playback/CPlaybackDlg.h"
#include "recorder/app/CAboutDlg.h"

namespace recorder::app {

// The callbacks capture table by reference, so it must outlive every copy of the returned set.
ModalDialogs pellumModalDialogs(ChannelTable& table) {
    ModalDialogs dialogs;
    dialogs.about = [](QWidget* parent) {
        CAboutDlg about(parent);
        about.exec();
    };
    dialogs.setting = [&table](QWidget* parent, int channel) {
        recorder::runChannelSettingDialog(parent, table, uint32_t(channel));
    };
    dialogs.playback = [&table](QWidget* parent, int channel) {
        recorder::runPlaybackDialog(parent, std::span<CHANNEL_INFO>(table.data(), table.size()),
                                    channel, platform::EventLoop::requireCurrent());
    };
    return dialogs;
}

} // namespace recorder::app
