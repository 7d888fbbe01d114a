#pragma once
// The player's main form as a plain class: its state, its handlers (named as the form's event
// handlers), the play thread and the video picture that FormPaint draws. The Qt window
// (KrmMainWindow) forwards its events here and shows the controls and the picture it holds.
// Handlers run on the UI thread (the loop's thread); the play thread reaches the form only
// through PlayerState and the posted requests of PlayThreadHost.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <platform/MessageBoxService.h>
#include <platform/MessageTarget.h>
#include <platform/SystemTime.h>
#include <readers/PlayingHook.h>
#include <skin/SkinPanel.h>

#include "player/FormControls.h"
#include "player/FrameSourceFactory.h"
#include "player/PlayClock.h"
#include "player/PlayThread.h"
#include "player/PlayList.h"
#include "player/PlayerDialogs.h"
#include "player/PlayerState.h"
#include "player/RecordingProbe.h"
#include "player/SkinButton.h"
#include "player/VideoCanvas.h"

namespace platform {
class FileChooser;
class PrinterService;
class UrlOpener;
} // namespace platform

namespace player {

inline constexpr std::uint32_t WM_PAINT = 0x000F;
// Posted by the play thread.
inline constexpr std::uint32_t WM_PLAYBACK_STOPPED = platform::WM_USER + 10;
inline constexpr std::uint32_t WM_FRAME_TIME = platform::WM_USER + 11;
inline constexpr std::uint32_t WM_EXPORT_APPENDED = platform::WM_USER + 12;
inline constexpr std::uint32_t WM_EXPORT_FAILED = platform::WM_USER + 13;

// What the form is given by the program (or a test).
struct FormServices {
    std::string ExeFolder;        // the program's folder, without a trailing '/'
    bool ChangeDirectory = false; // make ExeFolder the current directory (the program does)
    platform::MessageBoxService* MessageBox = nullptr;
    FrameSourceFactory Factory; // the program gives MakeRecordingReader(); empty: no readers
    PlayClock* Clock = nullptr; // null: the system clock
    SetupDialog* Setup = nullptr;
    OpenFileListDialog* OpenFileList = nullptr;
    SkinButtons* Skin = nullptr; // null until a skin is loaded
    bool StartPlayThread = true; // false: tests run the play passes by hand
    // Export, go-to, snapshot, print, web and about.
    ExportDialog* Export = nullptr;
    GotoDialog* Goto = nullptr;
    AboutDialog* About = nullptr;
    platform::FileChooser* Chooser = nullptr; // SaveJPEGDialog
    platform::PrinterService* Printer = nullptr;
    platform::UrlOpener* Web = nullptr;
    WindowGrabber* Grabber = nullptr;
    // True once the program was told to stop (SIGTERM, SIGINT), asked from any thread: a long
    // header search then gives up and the open it served reports nothing. Empty: never.
    std::function<bool()> StopSignalled;
};

// BITMAPINFOHEADER's size fields of the channel pictures.
struct PictureHeader {
    int32_t Width = 0;
    int32_t Height = 0;
};

struct PaintBoxControl {
    int Width = 0;
    int Height = 0;
    std::string Hint;
    bool ShowHint = true;
};

class TKRMMainForm : public platform::MessageTarget,
                     public PlayerState,
                     public PlayingHook,
                     public RecordingProber,
                     private PlayThreadHost,
                     private skin::SkinHost {
public:
    TKRMMainForm(platform::EventLoop& loop, FormServices services);
    ~TKRMMainForm() override;

    // Start-up and exit.
    void FormCreate();
    void FormClose();
    void FormDestroy();
    static bool FormCanResize(int newWidth, int newHeight);
    void StaticTextTypeDblClick();
    static bool CompareSystemTime(const platform::SYSTEMTIME& a, const platform::SYSTEMTIME& b);

    // The play thread and the transport.
    void CreateThd();
    void CloseThd();
    void PlayClick();
    void HaltPlayback();
    void BackPlayClick();
    void StopClick();
    void BackwardEndClick();
    void ForwardEndClick();
    void ForwardClick();
    void BackwardClick();
    // A key acts as a click on its skin button and leaves the same looks.
    void KeyButtonClick(int button);

    // Opening recordings.
    bool OpenRecording(const std::string& path);
    void LoadFileClick();
    // The open-file list's probe: only while the play thread is stopped (LoadFileClick).
    std::optional<ProbeInfo> ProbeRecordingFile(const std::string& path, int videoFormat) override;
    void FormShow();
    void PaintBoxMainDblClick();
    void ShowFileInfo();

    // The video display.
    void FormPaint();
    void Division4Click();
    void Division9Click();
    void Division16Click();
    void ChannelClick(int channel);
    void SetupClick();
    void PaintBoxImageMouseDown(int x, int y);
    void PaintBoxImageClick();
    void PaintBoxImageDblClick();
    void PaintBoxImageMouseMove(int x, int y);
    // The layout places PaintBoxImage.
    void SetImageBoxSize(int width, int height);

    // The skin: mouse on PaintBoxMain, resizing and full screen (the skin panel decides,
    // the form runs the buttons' click actions and takes the layout).
    void ImagePowerDownMouseDown(int x, int y);
    void ImagePowerDownMouseUp(int x, int y);
    void PaintBoxMainMouseMove(int x, int y);
    // The pointer is no longer over PaintBoxMain: the buttons it lit go dark.
    void PaintBoxMainMouseLeave();
    void FormResize(int clientWidth, int clientHeight);
    void FullScreen1Click(int screenWidth, int screenHeight);
    std::optional<skin::WindowRestore> N111Click();

    // Export, go-to, snapshot, print, web and about.
    void Record();
    bool SetupRecordExport();
    void GotoClick();
    void SaveJPGClick();
    void PrintClick();
    void OpenWebClick();
    void About1Click();

    // The ".dvr" source stops playback at the start of the file (play thread).
    void ClearPlaying() override;
    platform::LRESULT OnMessage(std::uint32_t msg, platform::WPARAM wParam,
                                platform::LPARAM lParam) override;

    PlayThread& Thread() { return playThread_; }

    // Control updates, message boxes, dialogs and paints the UI thread began while it held the
    // frame-source lock (each is a fault: a repaint inside them would wait on that lock for
    // good); tests expect 0. FormPaint draws nothing then.
    std::atomic<int> UiCallsUnderSourceLock{0};

    // State of the UI thread.
    PictureHeader FrameHeader{2880, 2304};
    uint8_t SnapshotCaption = 0;
    uint8_t AssignMode = 0;
    int CellHeight = 0;
    int CellWidth = 0;
    int ImageClickPointX = 0;
    int ImageClickPointY = 0;
    int SelectedCell = 0;
    int VideoFormat = 0;
    int VideoProtocol = 0;
    int LastButton = 0;    // the skin's, copied after its mouse-up dispatch
    std::string ExeFolder; // with a trailing '/'
    std::vector<std::string> PlayList;
    std::string CommandLine;
    std::string WebAddress; // "config.ini": the recorder's web page

    // The controls.
    StaticTextControl StaticTextSpeed;
    StaticTextControl StaticTextDate;
    StaticTextControl StaticTextTime;
    StaticTextControl StaticTextType;
    ProgressBarControl ProgressBarTime;
    ShapeControl Shape1;
    MemoControl MemoInfo;
    PaintBoxControl PaintBoxImage;
    std::string OpenDeviceDialogFilter;
    // What FormPaint drew into PaintBoxImage, and its snapshot caption.
    VideoCanvas ImageCanvas;
    CanvasText ImageCaption;
    // The skin: button table, looks, background (SkinBackground), scale and layout state.
    skin::SkinPanel Skin;
    // Where the skin placed the controls, and the hint over PaintBoxMain.
    skin::ControlLayout ControlsLayout;
    PaintBoxControl PaintBoxMain;
    // Given by the program before FormCreate: the screen, for the skin's window size.
    skin::ScreenMetrics Screen;
    // The client size the skin asks for (none: the design size stays).
    std::optional<skin::ClientSize> SkinClientSize;

    // Set by the Qt window: repaint now (FormPaint then runs from its paint event); when
    // unset the paint request calls FormPaint directly.
    std::function<void()> PaintRequested;
    // Set by the Qt window: the controls changed outside a paint.
    std::function<void()> ControlsChanged;
    // Set by the Qt window: PowerDown closes it; a drag on the skin moves it.
    std::function<void()> CloseRequested;
    std::function<void(int dx, int dy)> MoveRequested;

private:
    // PlayThreadHost
    bool RequestRepaint(std::stop_token stop) override;
    void PlaybackStopped() override;
    void FrameTimeChanged() override;
    void ExportAppended() override;
    void ExportFailed() override;

    // skin::SkinHost
    void ButtonClick(int entry) override;
    skin::SkinLatches Latches() const override;
    void PaintForm() override;
    void MoveWindowBy(int dx, int dy) override;
    void ShowHint(const std::string& hint, bool show) override;
    void LoadSkin();
    void applyLayout(const skin::ControlLayout& layout);

    void InitPlayerState();
    void LoadConfig();
    void styleTypeCaption(int format);
    void divisionClick(int side);
    void clearFrameBuffers();
    void askForNeighbour(Neighbour which);
    void reportOpenFailure(bool startFound, bool endFound);
    bool replaceFrameSource(const std::string& path);
    // What the factory gives each new frame source.
    FrameSourceContext frameSourceContext();
    bool stopSignalled() const { return services_.StopSignalled && services_.StopSignalled(); }
    // Shows why a recording of 4 GiB or more is not opened; false for any other path.
    bool refuseTooLarge(const std::string& path);
    void reopenAt(const std::string& path, uint32_t position, bool playing);
    void showStartTime();
    // FILE INFO: the open recording's name and times, nothing when none is open.
    void showMemoInfo();
    void freshFrameSource();
    void paintCells();
    void drawButtonNormal(int button);
    void drawButtonActive(int button);
    void setLatch(int button, bool pressed);
    void sleepUi(int milliseconds);
    void controlsChanged();
    // False (and counted in UiCallsUnderSourceLock) when this thread holds the frame-source lock.
    bool sourceLockFree(const char* what);
    int showMessage(const std::string& caption, const std::string& text, std::uint32_t style);
    void presetExportChannels(TFormSaveRecordFile& dialog) const;
    std::vector<std::string> recordingInUse() const;
    bool writeSnapshot(const std::string& path, const std::vector<std::uint8_t>& jpeg);
    void endExport();

    FormServices services_;
    std::unique_ptr<PlayClock> ownClock_;
    PlayThread playThread_;
    // Set while CloseThd waits: a step in a long header search gives up.
    std::atomic<bool> stoppingPlayThread_{false};
    bool created_ = false;
    bool closed_ = false;
    bool destroyed_ = false;
};

// The program's one main form (set by WinMain), as the readers and dialogs reach it.
extern TKRMMainForm* KRMMainForm;

} // namespace player
