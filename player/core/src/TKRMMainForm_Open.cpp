// Opening recordings: the command line, the open-file list, the play list's neighbours.
#include <sys/stat.h>

#include <platform/AsciiCase.h>

#include "player/CommandLinePath.h"
#include "player/FileInfoLines.h"
#include "player/FrameTimeText.h"
#include "player/TKRMMainForm.h"
#include "player/player_texts.h"

namespace player {
namespace {
// Only regular files open: a FIFO or a device would block or never end.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Why a path that exists is not opened; null for a regular file or nothing at all.
const char* whyNotAFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return nullptr;
    return S_ISDIR(info.st_mode) ? texts::kIsAFolder : texts::kIsNotAFile;
}

// Positions in the recordings' formats are 32-bit: from 4 GiB on a file cannot be played.
bool isTooLarge(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           uint64_t(info.st_size) > 0xFFFFFFFFu;
}

bool containsIgnoringCase(const std::string& text, std::string_view part) {
    for (size_t at = 0; at + part.size() <= text.size(); ++at)
        if (platform::equalsIgnoringCase(std::string_view(text).substr(at, part.size()), part))
            return true;
    return false;
}
} // namespace

void TKRMMainForm::clearFrameBuffers() {
    std::lock_guard bufferLock(ChannelFrameBuffers.Mutex());
    for (int slot = 0; slot < ::ChannelFrameBuffers::SlotCount; ++slot)
        std::fill_n(ChannelFrameBuffers.Slot(slot), ::ChannelFrameBuffers::SlotBytes, uint8_t(0));
}

FrameSourceContext TKRMMainForm::frameSourceContext() {
    return {&ChannelFrameBuffers, this,
            [this] { return stoppingPlayThread_.load() || stopSignalled(); }};
}

bool TKRMMainForm::replaceFrameSource(const std::string& path) {
    std::lock_guard sourceLock(FrameSourceMutex);
    OpenFileType = RecordingKindOfPath(path, OpenFileType);
    services_.Factory(OpenFileType, ActiveImageData, frameSourceContext());
    if (const size_t bytes = DecodeBufferBytes(OpenFileType)) {
        DecodeBuffer.clear();
        DecodeBuffer.resize(bytes);
    }
    CVImageData& source = *ActiveImageData.get();
    if (OpenFileType != kKindNone) {
        FrameHeader = {int32_t(source.FrameWidth), int32_t(source.FrameHeight)};
        source.CloseInputFile();
    }
    source.FileName = path;
    source.VideoFormat = VideoFormat;
    source.VideoProtocol = VideoProtocol;
    if (isRegularFile(path) && source.OpenInputFile()) return true;
    DecodeBuffer.clear();
    DecodeBuffer.shrink_to_fit();
    return false;
}

void TKRMMainForm::showStartTime() {
    std::optional<FrameTime> start;
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        if (FileOpen.load() && ActiveImageData->StartTimeFound)
            start = MakeFrameTime(ActiveImageData->StartTime);
    }
    {
        std::lock_guard statusLock(StatusMutex);
        DateText = start ? start->Date : std::string();
        TimeText = start ? start->Time : std::string();
    }
    StaticTextDate.Caption = start ? start->Date : std::string();
    StaticTextTime.Caption = start ? start->Time : std::string();
    controlsChanged();
}

bool TKRMMainForm::refuseTooLarge(const std::string& path) {
    if (!isTooLarge(path)) return false;
    showMessage(texts::kWarning, path + texts::kTooLarge, platform::MB_OK);
    return true;
}

bool TKRMMainForm::OpenRecording(const std::string& path) {
    // Refused before anything changes: what plays goes on playing.
    if (refuseTooLarge(path)) return false;
    CloseThd();
    clearFrameBuffers();
    // The previous file's time, place in the file (the bar and the export's red mark under it)
    // and FILE INFO never stay on screen, whether or not this one opens.
    FileOpen = 0;
    ProgressBarTime.Position = 0;
    Shape1.Width = 0;
    showStartTime();
    showMemoInfo();
    if (!replaceFrameSource(path)) {
        FileOpen = 0;
        CreateThd();
        return false;
    }
    PacingReset = true;
    CreateThd();
    FileOpen = 1;
    bool informed = false;
    bool startFound = false, endFound = false;
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        informed = ActiveImageData->ReadFileInfo();
        startFound = ActiveImageData->StartTimeFound != 0;
        endFound = ActiveImageData->EndTimeFound != 0;
    }
    showStartTime();
    if (!informed) {
        // The file stays open: FILE INFO says what was found of it.
        showMemoInfo();
        // A stop signal ended the search: the program is closing, there is nothing to tell.
        if (!stopSignalled()) reportOpenFailure(startFound, endFound);
        return false;
    }
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        FrameHeader = {int32_t(ActiveImageData->FrameWidth), int32_t(ActiveImageData->FrameHeight)};
        // At least 1, so files under 64 KiB never divide by zero.
        ProgressBarTime.Max = std::max(int(ActiveImageData->FileSize >> 16), 1);
    }
    ShowFileInfo();
    Shape1.Width = 0;
    clearFrameBuffers();
    drawButtonActive(skin::kEntryPlay);
    PlayClick();
    FormPaint();
    return true;
}

void TKRMMainForm::reportOpenFailure(bool startFound, bool endFound) {
    const char* text = texts::kFileHeaderError;
    if (!startFound)
        text = texts::kStartTimeFault;
    else if (!endFound)
        text = texts::kEndTimeFault;
    showMessage(texts::kWarning, text, platform::MB_OK);
}

void TKRMMainForm::LoadFileClick() {
    const bool wasPlaying = Playing.load() != 0;
    HaltPlayback();
    sleepUi(500);
    const uint8_t wasOpen = FileOpen.exchange(0);
    // The dialog's probes replace the frame source: the play thread must not hold it meanwhile.
    CloseThd();
    // Counted, not compared by address: a probe's new source may take the old one's memory.
    const uint64_t generationBefore = ActiveImageData.Generation();
    const std::string previousPath = ActiveImageData->FileName;
    const uint32_t previousPosition = ActiveImageData->FilePos;
    const OpenFileChoice choice =
        services_.OpenFileList ? services_.OpenFileList->Run(VideoFormat) : OpenFileChoice{};
    // A recording too large to play is refused as the dialog closes: then as after a cancel.
    if (choice.Accepted && !refuseTooLarge(choice.FileName)) {
        PlayList.clear();
        for (const std::string& name : choice.Names) PlayList.push_back(choice.Folder + name);
        OpenRecording(choice.FileName);
        return;
    }
    if (ActiveImageData.Generation() != generationBefore) {
        // A probe took the frame source: the recording that was open comes back where it was.
        if (wasOpen)
            reopenAt(previousPath, previousPosition, wasPlaying);
        else
            freshFrameSource();
    } else {
        FileOpen = wasOpen;
    }
    if (!playThread_.Running()) CreateThd();
    if (wasOpen && wasPlaying && !Playing.load()) PlayClick();
    FormPaint();
}

void TKRMMainForm::reopenAt(const std::string& path, uint32_t position, bool playing) {
    if (!OpenRecording(path)) return;
    HaltPlayback();
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        ActiveImageData->SeekPosition(position);
        PacingReset = true;
    }
    if (playing) return; // LoadFileClick resumes it
    // Paused before: show the frame where it stood.
    StepCount = 0;
    PlayCommand = kCommandStepForward;
}

void TKRMMainForm::freshFrameSource() {
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        CVImageData& source = ActiveImageData.emplace<CVImageData>();
        source.FilePos = 0;
        source.VideoFormat = VideoFormat;
        source.VideoProtocol = VideoProtocol;
        OpenFileType = kKindNone;
    }
    FileOpen = 0;
    clearFrameBuffers();
    ShowFileInfo();
}

std::optional<ProbeInfo> TKRMMainForm::ProbeRecordingFile(const std::string& path,
                                                          int videoFormat) {
    if (!containsIgnoringCase(path, ".DVR") || isTooLarge(path)) return std::nullopt;
    std::lock_guard sourceLock(FrameSourceMutex);
    OpenFileType = kKindDvr;
    services_.Factory(kKindDvr, ActiveImageData, frameSourceContext());
    CVImageData& source = *ActiveImageData.get();
    source.CloseInputFile();
    source.FileName = path;
    source.VideoFormat = videoFormat;
    if (!isRegularFile(path) || !source.OpenInputFile()) return std::nullopt;
    source.ReadFileInfo();
    return ProbeInfo{source.StartTimeFound != 0, source.EndTimeFound != 0, source.StartTime,
                     source.EndTime, source.IsPal != 0};
}

void TKRMMainForm::FormShow() {
    if (CommandLine.empty()) return;
    const std::string named = PathOfCommandLine(CommandLine);
    if (const char* why = whyNotAFile(named)) {
        showMessage(texts::kWarning, named + why, platform::MB_OK);
        return;
    }
    const auto path = RecordingPathOfCommandLine(CommandLine);
    if (!path || !isRegularFile(*path)) return;
    PlayList = ListFolderRecordings(*path);
    OpenRecording(*path);
}

void TKRMMainForm::PaintBoxMainDblClick() {
    if (!FileOpen.load()) return;
    if (LastButton == skin::kEntryBackwardEnd)
        askForNeighbour(Neighbour::Previous);
    else if (LastButton == skin::kEntryForwardEnd)
        askForNeighbour(Neighbour::Next);
}

void TKRMMainForm::askForNeighbour(Neighbour which) {
    HaltPlayback();
    const bool previous = which == Neighbour::Previous;
    if (showMessage(texts::kConfirm, previous ? texts::kAskPreviousFile : texts::kAskNextFile,
                    platform::MB_YESNO) != platform::IDYES)
        return;
    const NeighbourResult found = FindNeighbour(PlayList, ActiveImageData->FileName, which);
    if (!found.Listed) return;
    if (!found.Path) {
        showMessage(texts::kNotice, previous ? texts::kFirstFile : texts::kLastFile,
                    platform::MB_OK);
        return;
    }
    OpenRecording(*found.Path);
}

void TKRMMainForm::ShowFileInfo() {
    bool pal = false;
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        pal = ActiveImageData->IsPal != 0;
    }
    StaticTextType.Caption = pal ? texts::kPal : texts::kNtsc;
    showMemoInfo();
}

void TKRMMainForm::showMemoInfo() {
    // Read under the lock, shown after it: the control update may repaint at once, and the
    // paint takes the lock (a smaller recording's progress range below the bar's value does).
    std::vector<std::string> lines;
    {
        std::lock_guard sourceLock(FrameSourceMutex);
        // A source that is not open (its file refused) describes nothing.
        if (MemoInfo.Visible && FileOpen.load()) lines = FileInfoLines(*ActiveImageData.get());
    }
    if (MemoInfo.Visible) MemoInfo.Lines = std::move(lines);
    controlsChanged();
}

} // namespace player
