#pragma once
// The "Playback" dialog without its widgets: the channel list with "Other File ...", the
// player and its chain into the image window, the slider with its render selection, the play
// timer (id 100, 33 ms) at 1X to 16X, and "Render Now". The window forwards its controls'
// notifications to the handlers below and redraws from the state when Changed is called.
//
// Slider position n is frame n of the recording throughout. Beyond the recorder's first form:
// a recording without frames is refused with a message; Next and Prev seek the frame of the
// slider's new position, so slider and reader never drift apart; a chosen file whose path does
// not fit the 260-byte record field is refused.
#include "recorder/CHANNEL_INFO.h"
#include "recorder/avi/CAviRenderer.h"
#include "recorder/playback/CDbtPlayer.h"
#include "recorder/preview/PreviewStage.h"
#include "platform/EventLoop.h"
#include "platform/FileChooser.h"
#include "platform/MessageBoxService.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace recorder {

struct PlaybackServices {
    platform::EventLoop& loop;
    platform::FileChooser& files;
    platform::MessageBoxService& messages;
    platform::FileSystem& fileSystem = platform::FileSystem::posix();
    // Turns a typed output path into the path to open (aviOutputPath when empty).
    CAviRenderer::PathMapper mapOutputPath = {};
};

// A CSliderCtrl's state: the position stays inside the range, the selection need not be ordered.
struct PlaybackSlider {
    int min = 0, max = 0, pos = 0, selStart = 0, selEnd = 0;
    void SetPos(int p) { pos = p < min ? min : (p > max ? max : p); }
};

class PlaybackController : public CAviRenderHost {
public:
    static constexpr uint32_t kPlayTimerId = 100;
    static constexpr uint32_t kPlayTimerMs = 33;
    static constexpr int kOtherFileEntry = int(kChannelCount);

    PlaybackController(std::span<CHANNEL_INFO> channels, PreviewStage& view,
                       PlaybackServices services);
    ~PlaybackController() override;

    void SetChannel(int index) { ChannelIndex = index; }
    void OnInitDialog();
    void OnDestroy();
    void OnSelchangeChannel(int entry);
    void OnSelchangeSpeed(int entry);
    void OnStop();
    void OnPlay();
    void OnPause();
    void OnPrev();
    void OnNext();
    void OnSelStart();
    void OnSelEnd();
    void OnOutputFile();
    void OnRenderNow();
    // The user moved the slider to position.
    void OnHScroll(int position);
    void OnTimer();
    // The user edited the output-file box.
    void SetOutputText(std::string text) { OutputPath = std::move(text); }
    // Escape or the close box: ends a render after its frame. True when a render was running
    // (the dialog then stays open until it ended).
    bool CancelRender();

    std::function<void()> Changed;    // the state below changed: redraw the controls
    std::function<void()> ServeInput; // serve the window's events between rendered frames

    const std::vector<std::string>& GetChannelEntries() const { return ChannelEntries; }
    const std::vector<std::string>& GetSpeedEntries() const { return SpeedEntries; }
    int GetChannelEntry() const { return ChannelIndex; }
    int GetSpeedEntry() const { return SpeedEntry; }
    int GetSpeed() const { return Speed; }
    const PlaybackSlider& GetSlider() const { return Slider; }
    // Stop, Pause, Play, Prev, Next, the slider and "Render Now".
    bool ArePlaybackControlsEnabled() const { return ControlsEnabled; }
    // Off while a render runs: the dialog takes no input then.
    bool IsInputEnabled() const { return InputEnabled; }
    const std::string& GetOutputText() const { return OutputPath; }
    bool IsPlaying() const { return Timer->isActive(); }
    CDbtPlayer& GetPlayer() { return Player; }
    CAviRenderer& GetRenderer() { return Renderer; }
    CHANNEL_INFO& GetOtherFileRecord() { return OtherFileRecord; }

    // CAviRenderHost
    std::string GetOutputPath() override { return OutputPath; }
    std::pair<int, int> GetSelection() override { return {Slider.selStart, Slider.selEnd}; }
    bool ShowFrame(int i) override;
    GrabbedPicture GetPicture() override;
    void EnableDialog(bool enable) override;
    void ShowMessage(const std::string& text) override;
    void ServeEvents() override;
    std::vector<platform::FileIdentity> GetRefusedFiles() override;
    bool ConfirmReplace(const std::string& path) override;

private:
    bool OpenPlayback(CHANNEL_INFO* record);
    void ClosePlayback();
    void ShowNoRecording(const CHANNEL_INFO& record);
    bool ChooseOtherFile();
    bool SeekTo(int position);
    void Notify();

    std::span<CHANNEL_INFO> Channels;
    PreviewStage& View;
    PlaybackServices Services;
    CHANNEL_INFO OtherFileRecord{};
    std::vector<std::string> ChannelEntries;
    std::vector<std::string> SpeedEntries;
    CDbtPlayer Player;
    CAviRenderer Renderer;
    std::unique_ptr<platform::LoopTimer> Timer;
    PlaybackSlider Slider;
    std::string OutputPath;
    int Speed = 1;
    int SpeedEntry = 0;
    int ChannelIndex = 0;
    bool ControlsEnabled = false;
    bool InputEnabled = true;
};

} // namespace recorder
