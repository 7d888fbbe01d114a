/*
 * Builds, runs and takes down the frame chain of one channel: source, window stage, this
 * controller, writer. Start creates the two ends and links the stages; frames that come through
 * the window stage then reach Push, which counts them and passes them on only while recording. If
 * the recording file first needs another limit, a worker changes it while the chain runs without a
 * writer, and FinishRelocation adds the writer once the worker is done. Stop undoes the links and
 * also copes with a half-built chain.
 */
#include "recorder/CChannelController.h"

#include "recorder/CDbtWriter.h"
#include "recorder/CNetSource.h"
#include "recorder/LiveMessages.h"
#include "recorder/LiveTexts.h"
#include "recorder/RecordingPath.h"
#include "recorder/RequestTables.h"

#include <cerrno>
#include <cstring>

namespace recorder {

CChannelController::CChannelController(AsyncStreamSocketFactory socketFactory,
                                       platform::FileSystem& fileSystem)
    : SocketFactory(std::move(socketFactory)), FileSystem(&fileSystem) {}

CChannelController::~CChannelController() {
    if (Started) Stop();
}

bool CChannelController::Start(CHANNEL_INFO* record, CFrameStage* windowStage,
                               platform::WindowHandle dialog) {
    if (Started) Stop();
    Bind(record, windowStage, std::move(dialog));
    StartFailure.clear();
    if (!CreateSource(record) || !CreateWriter(record)) {
        // Started is still false here, yet Stop is needed to drop a source already made and to
        // unbind; it leaves StartFailure alone for the caller to read.
        Stop();
        return false;
    }
    Source->SetNext(windowStage);
    if (windowStage) windowStage->SetNext(this);
    SetNext(Writer.get());
    Recording = false;
    FrameCount = 0;
    WriteFailureReported = false;
    Started = true;
    return true;
}

bool CChannelController::CreateSource(CHANNEL_INFO* record) {
    Source = std::make_unique<CNetSource>(SocketFactory);
    if (Source->Init(record)) return true;
    Source.reset();
    // Init reports only success or failure, so the cause is worked out afterwards: a setting
    // without a table row is blamed first, and with all three rows found the text is that of
    // ENOMEM.
    const bool rowsValid = cameraRow(record->Camera) && frameRateRow(record->FrameRate) &&
                           imageSizeRow(record->ImageSize);
    StartFailure = texts::channelStartFailed(rowsValid ? std::strerror(ENOMEM)
                                                       : texts::kCameraSettingNotValid);
    return false;
}

bool CChannelController::CreateWriter(CHANNEL_INFO* record) {
    // Max size 0 records nothing: the file is not even opened.
    const uint64_t limit = LimitForMaxSize(record->MaxSizeMB);
    if (limit == 0) return true;
    // The file stays the worker's until it is done; the chain shows pictures meanwhile.
    if (Relocation && !Relocation->IsDone()) {
        WaitingForRelocation = true;
        return true;
    }
    Relocation.reset();
    const std::optional<std::string> path = recordingPath(fieldText(record->FilePath));
    if (path && RecordingLimitChange::IsNeeded(*FileSystem, *path, limit)) {
        Relocation = std::make_unique<RecordingLimitChange>(
            *FileSystem, *path, limit, [dialog = GetWindow(), record] {
                (void)dialog.PostMessage(WM_RECORD_RELOCATED, 0,
                                         reinterpret_cast<platform::LPARAM>(record));
            });
        WaitingForRelocation = true;
        return true;
    }
    Writer = std::make_unique<CDbtWriter>(*FileSystem);
    if (Writer->Open(record)) return true;
    StartFailure = texts::channelStartFailed(Writer->GetOpenFailure());
    Writer.reset();
    return false;
}

bool CChannelController::FinishRelocation() {
    if (!Relocation || !Relocation->IsDone()) return true; // a cancelled worker's late message
    const std::string failure = Relocation->GetFailure();
    Relocation.reset();
    // If the channel was stopped meanwhile, the result is dropped, even a failure; the next start
    // looks at the file afresh.
    if (!Started || !WaitingForRelocation) return true;
    // Cleared before CreateWriter, which sets it again if the file still needs a change; Writer is
    // then null and the wait goes on.
    WaitingForRelocation = false;
    if (failure.empty() && CreateWriter(GetRecord())) {
        SetNext(Writer.get());
        return true;
    }
    if (!failure.empty()) StartFailure = texts::channelStartFailed(failure);
    return false;
}

void CChannelController::CancelRelocation() {
    Relocation.reset();
    WaitingForRelocation = false;
}

bool CChannelController::OpenSource() {
    return Source && Source->Open(static_cast<CEventSink*>(this));
}

void CChannelController::Push(CFramePtr frame) {
    // Counted before the tests below, so TakeFrameCount shows that pictures arrive even when
    // nothing is recorded.
    ++FrameCount;
    if (!Recording || !frame || !frame->GetStamp() || !Writer) return; // dropped: back to its pool
    ForwardToNext(std::move(frame));
    if (!WriteFailureReported && Writer->GetFailedWriteCount() > 0) ReportWriteFailure();
}

void CChannelController::ReportWriteFailure() {
    // Once per start: a full disk fails every frame, and the log must not fill with it.
    WriteFailureReported = true;
    (void)GetWindow().PostMessage(WM_RECORD_WRITE_FAILED, 0,
                                  reinterpret_cast<platform::LPARAM>(GetRecord()));
}

uint32_t CChannelController::TakeFrameCount() {
    if (!Source) return 0;
    uint32_t count = FrameCount;
    FrameCount = 0;
    return count;
}

uint32_t CChannelController::GetFailedWriteCount() const {
    return Writer ? Writer->GetFailedWriteCount() : 0;
}

uint64_t CChannelController::GetRecordingLimit() const {
    if (Writer) return Writer->GetLimitInUse();
    // A change being waited for reports the limit it works towards; 0 means there is neither a
    // writer nor such a change.
    return WaitingForRelocation && Relocation ? Relocation->GetLimit() : 0;
}

void CChannelController::Stop() {
    if (Source) {
        Source->Close();
        // The window stage is not owned here and can live on, so its link to this controller is
        // cut as well.
        if (CFrameStage* window = Source->DetachNext()) window->DetachNext();
        Source.reset();
    }
    Writer.reset();
    // A limit change under way goes on; the next start waits for it.
    WaitingForRelocation = false;
    DetachNext();
    Unbind();
    Started = false;
}

} // namespace recorder
