#include "recorder/CDbtWriter.h"

#include "recorder/CFramePool.h"
#include "recorder/RecordingPath.h"

namespace recorder {

static_assert(CDbtWriter::kSmallestRecordingLimit ==
              kRingHeaderSize + 2 * (kChunkHeaderSize + uint64_t(kChunkEntryCount) * kFrameDataSize));
static_assert(CDbtWriter::kSmallestMaxSizeMB == 235);
static_assert(CDbtWriter::LimitForMaxSize(CDbtWriter::kSmallestMaxSizeMB) == uint64_t(235) << 20);

CDbtWriter::CDbtWriter(platform::FileSystem& fileSystem)
    : CDbtFile(fileSystem), FileSystem(&fileSystem) {}

CDbtWriter::~CDbtWriter() { CloseWrite(); }

bool CDbtWriter::Open(CHANNEL_INFO* record) {
    CloseWrite();
    if (!record) return false;
    const std::string stored = fieldText(record->FilePath);
    const std::optional<std::string> path = recordingPath(stored);
    if (!path) return false;
    // Max size 0 stops the channel; the recording stays as it is for playback.
    const uint64_t limit = LimitForMaxSize(record->MaxSizeMB);
    if (limit == 0) return false;
    if (FileSystem == &platform::FileSystem::posix()) prepareRecordingFolder(stored, *path);
    if (OpenForAppend(*path, limit)) return true;
    switch (GetOpenError()) {
    case DbtOpenError::Missing:
    case DbtOpenError::NoRecording: return CreateNew(*path, limit);
    default: return false; // DoesNotFit too: it needs a limit below one chunk, never given here
    }
}

void CDbtWriter::Push(CFramePtr frame) {
    if (frame && !WriteFrame(*frame)) ++FailedWrites;
    ForwardToNext(std::move(frame));
}

void CDbtWriter::Close() {
    CloseWrite();
    CFrameStage::Close();
}

} // namespace recorder
