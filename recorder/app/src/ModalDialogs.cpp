#include "recorder/app/ModalDialogs.h"

#include "recorder/app/CAboutDlg.h"

namespace recorder::app {

ModalDialogs pellumModalDialogs(ChannelTable&) {
    ModalDialogs dialogs;
    dialogs.about = [](QWidget* parent) {
        CAboutDlg about(parent);
        about.exec();
    };
    // dialogs.setting: the channel-setting dialog, once it is built.
    // dialogs.playback: the playback dialog, once it is built.
    return dialogs;
}

} // namespace recorder::app
