#include "recorder/playback/PlaybackController.h"

#include "platform/ConfirmReplace.h"
#include "recorder/PellumTexts.h"
#include "recorder/RecordingPath.h"

#include <climits>
#include <cstdio>

namespace recorder {
namespace {

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char text[400];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

} // namespace

PlaybackController::PlaybackController(std::span<CHANNEL_INFO> channels, PreviewStage& view,
                                       PlaybackServices services)
    : Channels(channels), View(view), Services(services), Player(services.fileSystem),
      Renderer(services.fileSystem, services.mapOutputPath),
      Timer(services.loop.createTimer([this] { OnTimer(); })) {
    setFieldText(OtherFileRecord.Name, texts::kOtherFileName);
    Renderer.SetDialog(this);
}

PlaybackController::~PlaybackController() {
    Timer->stop();
    ClosePlayback();
}

void PlaybackController::Notify() {
    if (Changed) Changed();
}

void PlaybackController::OnInitDialog() {
    ChannelEntries.clear();
    for (size_t i = 0; i < Channels.size(); ++i)
        ChannelEntries.push_back(
            format(texts::kChannelEntry, int(i + 1), fieldText(Channels[i].Name).c_str()));
    ChannelEntries.push_back(texts::kOtherFileEntry);
    SpeedEntries.clear();
    for (int i = 0; i <= 4; ++i) SpeedEntries.push_back(format(texts::kSpeedEntry, 1 << i));
    SpeedEntry = 0;
    Speed = 1;
    OnSelchangeChannel(ChannelIndex);
}

void PlaybackController::OnDestroy() {
    Renderer.Cancel();
    Timer->stop();
    ClosePlayback();
}

void PlaybackController::OnSelchangeChannel(int entry) {
    Timer->stop();
    // The closed recording's range and render selection go with it: the slider stays empty
    // while a file is chosen, and after a cancel or a recording that cannot be opened.
    Slider = PlaybackSlider{};
    ClosePlayback();
    ControlsEnabled = false;
    if (entry < 0 || entry >= int(ChannelEntries.size())) entry = 0;
    ChannelIndex = entry;
    Notify();
    CHANNEL_INFO* record =
        entry < int(Channels.size()) ? &Channels[size_t(entry)] : &OtherFileRecord;
    if (record == &OtherFileRecord && !ChooseOtherFile()) {
        ShowNoRecording(*record);
        return;
    }
    ControlsEnabled = OpenPlayback(record);
    OutputPath = format(texts::kDefaultAviPath, entry + 1);
    Notify();
}

bool PlaybackController::ChooseOtherFile() {
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Mode::Open;
    request.defaultExtension = "dbt";
    request.filter = texts::kDbtFilter;
    request.fileMustExist = true;
    const std::optional<platform::FileDialogResult> chosen = Services.files.choose(request);
    if (!chosen) return false;
    // A cut path would name another file: refuse what the record cannot hold whole.
    if (chosen->path.size() >= kChannelTextSize) {
        ShowMessage(texts::kPathTooLong);
        return false;
    }
    setFieldText(OtherFileRecord.FilePath, chosen->path);
    return true;
}

bool PlaybackController::OpenPlayback(CHANNEL_INFO* record) {
    View.Setup(fieldText(record->Name), 0, false);
    if (!Player.Open(record, &View) || Player.Count() == 0) {
        const bool noFrames = Player.GetOpenError() == DbtOpenError::NoFrames || Player.IsOpen();
        ShowNoRecording(*record);
        if (noFrames) ShowMessage(texts::kNoFramesRecorded);
        return false;
    }
    const uint32_t count = Player.Count();
    if (!Player.Seek(0)) {
        ShowNoRecording(*record);
        return false;
    }
    Slider.min = 0;
    Slider.max = count - 1 > uint32_t(INT_MAX) ? INT_MAX : int(count - 1);
    Slider.SetPos(0);
    Slider.selStart = 0;
    Slider.selEnd = Slider.max;
    return true;
}

// The entry's name over an empty picture: what a recording that cannot be opened leaves, and
// what a cancelled "Other File ..." leaves too, so no earlier channel's picture stays beside
// disabled controls.
void PlaybackController::ShowNoRecording(const CHANNEL_INFO& record) {
    ClosePlayback();
    View.Setup(fieldText(record.Name), 0, false);
    View.Close();
}

void PlaybackController::ClosePlayback() {
    Player.Close();
    View.Close();
}

void PlaybackController::OnSelchangeSpeed(int entry) {
    if (entry < 0 || entry >= int(SpeedEntries.size())) return;
    SpeedEntry = entry;
    Speed = 1 << entry;
    Notify();
}

bool PlaybackController::SeekTo(int position) {
    Slider.SetPos(position);
    Notify();
    return Player.Seek(uint32_t(Slider.pos));
}

void PlaybackController::OnPlay() {
    Timer->start(kPlayTimerMs);
    Notify();
}

void PlaybackController::OnPause() {
    Timer->stop();
    Notify();
}

void PlaybackController::OnStop() {
    Timer->stop();
    SeekTo(0);
}

void PlaybackController::OnTimer() {
    // Widened, so a position near the top of int cannot wrap.
    const long long p = (long long)Slider.pos + Speed;
    SeekTo(p > Slider.max ? Slider.max : int(p));
}

void PlaybackController::OnNext() {
    if (Slider.pos >= Slider.max) return;
    SeekTo(Slider.pos + 1);
}

void PlaybackController::OnPrev() {
    if (Slider.pos <= Slider.min) return;
    SeekTo(Slider.pos - 1);
}

void PlaybackController::OnHScroll(int position) { SeekTo(position); }

void PlaybackController::OnSelStart() {
    Slider.selStart = Slider.pos;
    Notify();
}

void PlaybackController::OnSelEnd() {
    Slider.selEnd = Slider.pos;
    Notify();
}

void PlaybackController::OnOutputFile() {
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Mode::Save;
    request.defaultExtension = "avi";
    request.fileName = format(texts::kAviFileName, ChannelIndex + 1);
    request.filter = texts::kAviFilter;
    // No question here: Render Now asks about each part it would replace, when it does.
    if (const std::optional<platform::FileDialogResult> chosen = Services.files.choose(request)) {
        OutputPath = chosen->path;
        Notify();
    }
}

void PlaybackController::OnRenderNow() {
    if (!Player.IsOpen() || Renderer.IsRendering()) return;
    // The play timer waits while the render shows its frames.
    const bool playing = Timer->isActive();
    Timer->stop();
    Renderer.Render();
    if (playing && Player.IsOpen()) Timer->start(kPlayTimerMs);
    Notify();
}

bool PlaybackController::CancelRender() {
    if (!Renderer.IsRendering()) return false;
    Renderer.Cancel();
    return true;
}

bool PlaybackController::ShowFrame(int i) {
    if (!Player.IsOpen() || i < 0) return false;
    return SeekTo(i) && Slider.pos == i;
}

GrabbedPicture PlaybackController::GetPicture() {
    const CFrameGrabber& grabber = Player.GetGrabber();
    return {grabber.GetData(), grabber.GetWidth(), grabber.GetHeight(), grabber.GetStampText()};
}

void PlaybackController::EnableDialog(bool enable) {
    InputEnabled = enable;
    Notify();
}

void PlaybackController::ShowMessage(const std::string& text) {
    Services.messages.show({texts::kPlaybackCaption, text, platform::MB_OK});
}

void PlaybackController::ServeEvents() {
    if (ServeInput) ServeInput();
}

// The recording being played and every channel's recording, as the files they reach (links
// followed), so no typed name, link or second name of one is replaced by a part.
std::vector<platform::FileIdentity> PlaybackController::GetRefusedFiles() {
    std::vector<platform::FileIdentity> refused;
    if (const std::optional<platform::FileIdentity> played = Player.GetFileIdentity())
        refused.push_back(*played);
    for (const CHANNEL_INFO& channel : Channels) {
        const std::optional<std::string> path = recordingPath(fieldText(channel.FilePath));
        if (!path) continue;
        if (const std::optional<platform::FileIdentity> file =
                Services.fileSystem.identityOf(*path))
            refused.push_back(*file);
    }
    return refused;
}

bool PlaybackController::ConfirmReplace(const std::string& path) {
    return platform::confirmReplace(Services.fileSystem, Services.messages, texts::kPlaybackCaption,
                                    path);
}

} // namespace recorder
