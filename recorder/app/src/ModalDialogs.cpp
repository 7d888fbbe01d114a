#include "recorder/app/ModalDialogs.h"

#include "recorder/CChannelSettingDlg.h"
#include "recorder/app/CAboutDlg.h"

namespace recorder::app {

ModalDialogs pellumModalDialogs(ChannelTable& table) {
    ModalDialogs dialogs;
    dialogs.about = [](QWidget* parent) {
        CAboutDlg about(parent);
        about.exec();
    };
    dialogs.setting = [&table](QWidget* parent, int channel) {
        recorder::runChannelSettingDialog(parent, table, uint32_t(channel));
    };
    // dialogs.playback: the playback dialog, once it is built.
    return dialogs;
}

} // namespace recorder::app
