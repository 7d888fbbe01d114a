#pragma once
// The last stage of a channel's live chain: every frame pushed into it is appended to the
// channel's ".dbt" recording.
#include "recorder/CDbtFile.h"
#include "recorder/CFrameStage.h"
#include "recorder/CHANNEL_INFO.h"

namespace recorder {

class CDbtWriter : public CFrameStage, public CDbtFile {
public:
    // The smallest size limit a channel records with: two chunks of 600 frames of the largest
    // size, so the chunk being written never has to be dropped (about 235 MB).
    static constexpr uint64_t kSmallestRecordingLimit =
        kRingHeaderSize + 2 * (kChunkHeaderSize + uint64_t(kChunkEntryCount) * 204800);

    explicit CDbtWriter(platform::FileSystem& fileSystem = platform::FileSystem::posix());
    // Closes the recording properly (CloseWrite).
    ~CDbtWriter() override;

    // Appends to the recording at the record's FilePath with MaxSizeMB (raised to the smallest
    // limit), or creates it when it is missing, holds no frame, or cannot keep its chain under
    // the new limit. A locked, unreadable or damaged file is never wiped: false.
    bool Open(CHANNEL_INFO* record);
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
};

} // namespace recorder
