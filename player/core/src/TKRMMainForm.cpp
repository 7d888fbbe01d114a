// Start-up, settings, the setup round trip and exit of the main form.
#include "player/TKRMMainForm.h"

#include <unistd.h>

#include <platform/Diagnostics.h>
#include <platform/FileTime.h>

#include "player/PlayerConfig.h"
#include "player/player_texts.h"

namespace player {

TKRMMainForm* KRMMainForm = nullptr;

namespace {
// Prefers the clock supplied by the services. Otherwise it creates one that own keeps alive, so
// the returned reference is valid only as long as own holds it.
PlayClock& clockOf(const FormServices& services, std::unique_ptr<PlayClock>& own) {
    if (services.Clock != nullptr) return *services.Clock;
    own = std::make_unique<SystemPlayClock>();
    return *own;
}
} // namespace

// clockOf reads services_ and may fill ownClock_ while playThread_ is being initialised, so both
// members have to be declared before playThread_.
TKRMMainForm::TKRMMainForm(platform::EventLoop& loop, FormServices services)
    : platform::MessageTarget(loop), services_(std::move(services)),
      playThread_(*this, *this, clockOf(services_, ownClock_)) {
    // Without a supplied factory, each source becomes a plain CVImageData, whatever kind is asked
    // for.
    if (!services_.Factory)
        services_.Factory = [](int, ::ActiveImageData& active, const FrameSourceContext&) {
            active.emplace<CVImageData>();
        };
}

// Makes up for close and destroy steps that were not run. The close comes first, because it stops
// the play thread before FormDestroy releases the source that the thread works on.
TKRMMainForm::~TKRMMainForm() {
    if (!closed_) FormClose();
    if (created_ && !destroyed_) FormDestroy();
}

// The settings must be loaded before they are copied into the source. The play thread starts last,
// so it finds the state complete and the steps before it need no lock.
void TKRMMainForm::FormCreate() {
    ActiveImageData->FilePos = 0;
    InitPlayerState();
    LoadConfig();
    ActiveImageData->VideoFormat = VideoFormat;
    ActiveImageData->VideoProtocol = VideoProtocol;
    LoadSkin();
    created_ = true;
    CreateThd();
}

void TKRMMainForm::InitPlayerState() {
    StaticTextSpeed.Caption = texts::kOneX;
    StaticTextType.Caption = texts::kNtsc;
    Shape1.Width = 0;
    PaintBoxImage.Hint = texts::kImageHint;
    // The first layout is 4 by 4, so a box 720 wide gives cells 180 wide.
    CellWidth = PaintBoxImage.Width / 4;
    CellHeight = PaintBoxImage.Height / 4;
    ExeFolder = services_.ExeFolder;
    // The emptiness test has to come before the slash is added below, after which ExeFolder is not
    // empty any more.
    if (services_.ChangeDirectory && !ExeFolder.empty() && chdir(ExeFolder.c_str()) != 0) {
        // The program still runs from elsewhere; every file it needs is found through ExeFolder.
    }
    ExeFolder += '/';
    ProgressBarTime.Position = 0;
    OpenDeviceDialogFilter = texts::kOpenDeviceFilter;
}

void TKRMMainForm::LoadConfig() {
    // The qualified name is needed, because inside the class a plain LoadConfig would find this
    // member instead of the free function.
    const PlayerConfig config = player::LoadConfig(services_.ExeFolder);
    VideoFormat = config.VideoFormat;
    VideoProtocol = config.VideoProtocol;
    WebAddress = config.WebAddress;
    styleTypeCaption(VideoFormat);
}

// Formats 1 and 2 set a caption and raise the bevel. Any other value lowers the bevel and leaves
// the caption as it was.
void TKRMMainForm::styleTypeCaption(int format) {
    StaticTextType.BevelInner = Bevel::Raised;
    if (format == 1)
        StaticTextType.Caption = texts::kNtsc;
    else if (format == 2)
        StaticTextType.Caption = texts::kPal;
    else
        StaticTextType.BevelInner = Bevel::Lowered;
}

void TKRMMainForm::StaticTextTypeDblClick() {
    if (services_.Setup == nullptr || !sourceLockFree("the setup dialog")) return;
    // The dialog works on copies, so comparing them with the members afterwards shows what
    // changed. Only changed values are written to the source.
    int format = VideoFormat;
    int protocol = VideoProtocol;
    services_.Setup->Run(format, protocol);
    const bool formatChanged = format != VideoFormat;
    const bool protocolChanged = protocol != VideoProtocol;
    {
        // Only the source's fields under the lock; the caption is updated after it.
        std::lock_guard sourceLock(FrameSourceMutex);
        if (formatChanged) ActiveImageData->VideoFormat = format;
        if (protocolChanged) ActiveImageData->VideoProtocol = protocol;
    }
    VideoFormat = format;
    VideoProtocol = protocol;
    if (formatChanged) styleTypeCaption(format);
    // Has to follow styleTypeCaption, which may just have lowered the bevel for the new format.
    if (protocolChanged) StaticTextType.BevelInner = Bevel::Raised;
    controlsChanged();
}

bool TKRMMainForm::FormCanResize(int newWidth, int newHeight) {
    return newHeight >= 480 && newWidth >= 640;
}

bool TKRMMainForm::CompareSystemTime(const platform::SYSTEMTIME& a, const platform::SYSTEMTIME& b) {
    return platform::sameSecond(a, b);
}

void TKRMMainForm::FormClose() {
    closed_ = true;
    CloseThd();
}

void TKRMMainForm::FormDestroy() {
    destroyed_ = true;
    // The web address is passed empty, which loses nothing because SaveConfig does not write that
    // field.
    player::SaveConfig(services_.ExeFolder, {VideoFormat, VideoProtocol, {}});
    // The file is closed before the source object is released, both under the lock that guards the
    // source.
    std::lock_guard sourceLock(FrameSourceMutex);
    if (FileOpen.load()) ActiveImageData->CloseInputFile();
    DecodeBuffer.clear();
    DecodeBuffer.shrink_to_fit();
    ActiveImageData.reset();
    Skin.SkinBackground = {};
}

void TKRMMainForm::CreateThd() {
    if (services_.StartPlayThread)
        playThread_.Start();
    else
        playThread_.BeginRun();
}

void TKRMMainForm::CloseThd() {
    // A step searching a long stretch without frames gives up instead of holding the close.
    stoppingPlayThread_ = true;
    playThread_.RequestStop();
    // The thread's repaint wait ends with the stop; serving the loop meanwhile keeps any paint
    // it already asked for flowing.
    loop().runUntil([this] { return !playThread_.Running() || playThread_.Finished(); }, 10000);
    playThread_.Join();
    // Cleared only after the join, so the flag stays set for as long as the thread may still be
    // running a step.
    stoppingPlayThread_ = false;
}

void TKRMMainForm::ClearPlaying() { Playing = 0; }

// Does the form's share of the work for the notifications posted below. Unknown messages return at
// once, without a control update.
platform::LRESULT TKRMMainForm::OnMessage(std::uint32_t msg, platform::WPARAM, platform::LPARAM) {
    switch (msg) {
    case WM_PAINT:
        if (PaintRequested)
            PaintRequested();
        else
            FormPaint();
        break;
    case WM_PLAYBACK_STOPPED: drawButtonNormal(skin::kEntryPlay); break;
    case WM_FRAME_TIME: {
        // The lock ends with this case's block, so it is already released when controlsChanged
        // runs its callback below.
        std::lock_guard statusLock(StatusMutex);
        StaticTextDate.Caption = DateText;
        StaticTextTime.Caption = TimeText;
        break;
    }
    case WM_EXPORT_FAILED:
        // HaltPlayback ends the export and says why it failed.
        if (Exporting.load()) HaltPlayback();
        break;
    case WM_EXPORT_APPENDED:
        // Scales the position to the bar's width in pixels, multiplying first to keep the
        // precision. With position 50, max 100, width 300, Left 10 and Shape1.Left 60 the result
        // is 150 + 10 + 3 - 60 = 103. A max of 0 is raised to 1 to avoid dividing by zero.
        Shape1.Width =
            ProgressBarTime.Position * ProgressBarTime.Width / std::max(ProgressBarTime.Max, 1) +
            ProgressBarTime.Left + 3 - Shape1.Left;
        break;
    default: return 0;
    }
    // Paints are left out, so that a repaint for each frame does not also run the control
    // callback.
    if (msg != WM_PAINT) controlsChanged();
    return 0;
}

bool TKRMMainForm::RequestRepaint(std::stop_token stop) {
    // On the loop's own thread the paint runs directly, since waiting there for the loop to handle
    // a message would block the loop itself. Another thread sends the message and can be released
    // through the stop token.
    if (loop().isLoopThread()) {
        OnMessage(WM_PAINT, 0, 0);
        return true;
    }
    return handle().sendFromWorker(WM_PAINT, 0, 0, stop);
}

// These four only post, so the caller does not wait for the form; the controls are changed later
// in OnMessage.
void TKRMMainForm::PlaybackStopped() { handle().PostMessage(WM_PLAYBACK_STOPPED); }
void TKRMMainForm::FrameTimeChanged() { handle().PostMessage(WM_FRAME_TIME); }
void TKRMMainForm::ExportAppended() { handle().PostMessage(WM_EXPORT_APPENDED); }
void TKRMMainForm::ExportFailed() { handle().PostMessage(WM_EXPORT_FAILED); }

void TKRMMainForm::drawButtonNormal(int button) {
    Skin.DrawButtonNormal(button);
    if (services_.Skin) services_.Skin->DrawButtonNormal(button);
}
void TKRMMainForm::drawButtonActive(int button) {
    Skin.DrawButtonActive(button);
    if (services_.Skin) services_.Skin->DrawButtonActive(button);
}
void TKRMMainForm::setLatch(int button, bool pressed) {
    // The range check protects the local array; the service receives the button number unchanged.
    if (button >= 0 && button < skin::kButtonCount) Skin.Buttons[size_t(button)].Pressed = pressed;
    if (services_.Skin) services_.Skin->SetLatch(button, pressed);
}

void TKRMMainForm::sleepUi(int milliseconds) { loop().sleep(std::uint32_t(milliseconds)); }

// The callback is skipped, not postponed, when this thread holds the source lock.
void TKRMMainForm::controlsChanged() {
    if (sourceLockFree("a control update") && ControlsChanged) ControlsChanged();
}

// Callbacks, paints and dialogs may need the source lock or run for long, so they must not start
// while this thread holds it. A violation is counted and reported, and the caller drops the action
// instead of hanging.
bool TKRMMainForm::sourceLockFree(const char* what) {
    if (!FrameSourceMutex.HeldByThisThread()) return true;
    ++UiCallsUnderSourceLock;
    platform::reportDiagnostic(std::string("player: ") + what +
                               " while the frame-source lock is held");
    return false;
}

// The caller gets an answer in every case: with the source lock held or no message box, it is the
// style's default button.
int TKRMMainForm::showMessage(const std::string& caption, const std::string& text,
                              std::uint32_t style) {
    if (!sourceLockFree("a message box")) return platform::defaultButton(style);
    if (services_.MessageBox == nullptr) return platform::defaultButton(style);
    return services_.MessageBox->show({caption, text, style});
}

} // namespace player
