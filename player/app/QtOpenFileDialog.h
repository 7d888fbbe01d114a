#pragma once
// TFormOpenFile's window: the open-file list as a Qt dialog. Its buttons, grid and close box
// forward to the plain TFormOpenFile, and it shows that object's fields after each event.
#include <player/PlayerDialogs.h>
#include <player/RecordingProbe.h>

namespace platform {
class FileChooser;
}
class QWidget;

class QtOpenFileDialog final : public player::OpenFileListDialog {
public:
    QtOpenFileDialog(QWidget* owner, platform::FileChooser& chooser)
        : owner_(owner), chooser_(chooser) {}
    void SetProber(player::RecordingProber* prober) { prober_ = prober; }
    player::OpenFileChoice Run(int videoFormat) override;

private:
    QWidget* owner_;
    platform::FileChooser& chooser_;
    player::RecordingProber* prober_ = nullptr;
};
