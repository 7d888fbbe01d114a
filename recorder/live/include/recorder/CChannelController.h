#pragma once
// The third stage of a channel's live chain and the chain's event sink: builds the chain
// network source -> channel window -> controller -> ".dbt" writer, opens it, counts the
// frames that pass, forwards stamped frames to the writer while recording is on, and tears the
// chain down again. UI thread only. Every start builds a new source and writer.
#include "recorder/AsyncStreamSocket.h"
#include "recorder/CEventSink.h"
#include "recorder/CFrameStage.h"
#include "recorder/CHANNEL_INFO.h"
#include "recorder/RecordingLimitChange.h"
#include "platform/FileSystem.h"
#include "platform/WindowHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace recorder {

class CNetSource;
class CDbtWriter;

class CChannelController : public CFrameStage, public CEventSink {
public:
    explicit CChannelController(AsyncStreamSocketFactory socketFactory,
                                platform::FileSystem& fileSystem = platform::FileSystem::posix());
    ~CChannelController() override;

    // Builds the chain for the record, with events going to `dialog` as WM_NET_EVENT; the
    // connection is not started yet. A started controller is stopped first. False (stopped
    // again, GetStartFailure says why) when the source or the recording file cannot be had.
    // Max size 0 builds the chain without a writer: the picture is shown, nothing recorded.
    // A recording whose stored limit differs gets it on a worker (RecordingLimitChange); the
    // chain runs without a writer meanwhile (IsWaitingForRelocation) and the worker posts
    // WM_RECORD_RELOCATED to `dialog` when it is done.
    virtual bool Start(CHANNEL_INFO* record, CFrameStage* windowStage,
                       platform::WindowHandle dialog);
    // Tears everything down (socket, chain, recording file); safe on a stopped controller.
    virtual void Stop();
    // WM_RECORD_RELOCATED: a started chain waiting for the worker gets its writer. False (the
    // channel should stop; GetStartFailure says why) when the limit could not be changed or
    // the recording not opened.
    bool FinishRelocation();
    bool IsWaitingForRelocation() const { return WaitingForRelocation; }
    // Stops a limit change under way and waits for its worker (before a modal dialog that may
    // use the recording, and at the end); the next start begins it again.
    void CancelRelocation();
    // Starts the connection; false when there is no source or it failed at once.
    bool OpenSource();

    void Push(CFramePtr frame) override;

    // Stamped frames go on to the writer while on; any state (Start turns it off).
    void SetRecording(bool on) { Recording = on; }
    bool GetRecording() const { return Recording; }
    // Stamped frames that arrive now are written: recording on and the recording file open.
    bool IsWriting() const { return Started && Recording && Writer != nullptr; }
    // Frames since the last call, zeroing the count; 0 while there is no source.
    uint32_t TakeFrameCount();
    bool IsStarted() const { return Started; }

    // Frames the writer could not store since this start.
    uint32_t GetFailedWriteCount() const;
    // The limit the recording file was opened with (or is being given), in bytes; 0 while
    // stopped.
    uint64_t GetRecordingLimit() const;
    // Why the last Start failed, in the log's words; empty after a successful one.
    const std::string& GetStartFailure() const { return StartFailure; }
    CNetSource* GetSource() const { return Source.get(); }
    CDbtWriter* GetWriter() const { return Writer.get(); }

private:
    bool CreateSource(CHANNEL_INFO* record);
    bool CreateWriter(CHANNEL_INFO* record);
    void ReportWriteFailure();

    AsyncStreamSocketFactory SocketFactory;
    platform::FileSystem* FileSystem;
    std::unique_ptr<CNetSource> Source;
    std::unique_ptr<CDbtWriter> Writer;
    bool Recording = false;
    uint32_t FrameCount = 0;
    bool Started = false;
    bool WriteFailureReported = false;
    std::string StartFailure;
    bool WaitingForRelocation = false;
    std::unique_ptr<RecordingLimitChange> Relocation; // last: its worker posts to the dialog
};

} // namespace recorder
