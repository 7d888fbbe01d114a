#pragma once
// The "Playback" dialog (dialog 130): a thin window over PlaybackController. It lays out the
// controls in dialog units of its Arial 9 font, forwards their notifications and redraws them
// from the controller's state.
#include "recorder/CHANNEL_INFO.h"
#include "recorder/preview/CPreviewWnd.h"
#include "recorder/playback/PlaybackController.h"

#include <QDialog>

#include <memory>
#include <span>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class EventLoop;
class FileChooser;
class MessageBoxService;
} // namespace platform

namespace recorder {

class SelectionSlider;

class CPlaybackDlg : public QDialog {
public:
    // files and messages default to the Qt dialogs owned by this window.
    CPlaybackDlg(QWidget* parent, std::span<CHANNEL_INFO> channels, platform::EventLoop& loop,
                 platform::FileChooser* files = nullptr,
                 platform::MessageBoxService* messages = nullptr);
    ~CPlaybackDlg() override;

    void SetChannel(int index) { Controller->SetChannel(index); }
    // OnInitDialog: fills the lists and opens the preselected channel. exec() runs it once the
    // dialog is shown.
    void OnInitDialog();
    int exec() override;
    void reject() override;

    PlaybackController& GetController() { return *Controller; }
    CPreviewWnd& GetImage() { return *Image; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void ConnectControls();
    void Refresh();
    void FillLists();
    void RenderNow();

    std::unique_ptr<platform::FileChooser> OwnFiles;
    std::unique_ptr<platform::MessageBoxService> OwnMessages;
    QPushButton* RenderButton = nullptr;
    QLineEdit* OutputEdit = nullptr;
    QComboBox* SpeedList = nullptr;
    QLabel* SpeedLabel = nullptr;
    QPushButton* PrevButton = nullptr;
    QPushButton* PauseButton = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* PlayButton = nullptr;
    QPushButton* NextButton = nullptr;
    QComboBox* ChannelList = nullptr;
    SelectionSlider* Slider = nullptr;
    CPreviewWnd* Image = nullptr;
    QPushButton* SelStartButton = nullptr;
    QPushButton* SelEndButton = nullptr;
    QPushButton* OutputButton = nullptr;
    QPushButton* CloseButton = nullptr;
    std::unique_ptr<PlaybackController> Controller;
    bool Initialised = false;
    bool CloseAfterRender = false;
};

// "Playback ...": runs the dialog modally over the channel table with the given channel
// preselected. The caller stops the channels before and starts them again after.
int runPlaybackDialog(QWidget* parent, std::span<CHANNEL_INFO> channels, int channel,
                      platform::EventLoop& loop);
// The same over the program's g_ChannelTable and the UI thread's event loop.
int runPlaybackDialog(QWidget* parent, int channel);

} // namespace recorder
