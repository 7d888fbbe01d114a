#pragma once
// The last stage of a channel's live chain: every frame pushed into it is appended to the
// channel's ".dbt" recording.
#include "recorder/CDbtFile.h"
#include "recorder/CFrameStage.h"
#include "recorder/CHANNEL_INFO.h"
#include "recorder/RecordingLimit.h"

#include <string>

namespace recorder {

class CDbtWriter : public CFrameStage, public CDbtFile {
public:
    explicit CDbtWriter(platform::FileSystem& fileSystem = platform::FileSystem::posix());
    // Closes the recording properly (CloseWrite).
    ~CDbtWriter() override;

    // Appends to the recording at the record's FilePath under LimitForMaxSize(MaxSizeMB), or
    // creates it when it is missing or holds no frame. A new limit moves the stored frames
    // (all of them when they fit, the newest otherwise). Max size 0, a locked, unreadable or
    // damaged file: false, and the file is left as it is (the channel controller opens no
    // writer for Max size 0).
    bool Open(CHANNEL_INFO* record);
    // Why the last Open failed: "<file> cannot be written" or "<file>: <system error text>".
    const std::string& GetOpenFailure() const { return OpenFailure; }
    // That text for a file and the errno of the failure (0 or EBUSY, our lock: cannot be written).
    static std::string FailureText(const std::string& path, int error);
    // The size limit the open recording runs with (see LimitForMaxSize); 0 while closed.
    uint64_t GetLimitInUse() const { return IsOpen() ? GetSizeLimit() : 0; }
    // Whether the recording is open; the stage's own flag is CFrameStage::GetIsOpen.
    using CDbtFile::IsOpen;
    // WriteFrame, whose result only feeds the failed-write count, then on down the chain.
    void Push(CFramePtr frame) override;
    // One Close for both bases: as a stage (the chain is closed) and as a file, it closes the
    // recording (CloseWrite), then the stage. The controller deletes the writer right after.
    void Close() override;

    // Frames that could not be stored since construction (disk full, I/O errors).
    uint32_t GetFailedWriteCount() const { return FailedWrites; }

private:
    platform::FileSystem* FileSystem;
    uint32_t FailedWrites = 0;
    std::string OpenFailure;
};

} // namespace recorder
