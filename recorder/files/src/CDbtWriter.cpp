#include "recorder/CDbtWriter.h"

#include "recorder/CFramePool.h"
#include "recorder/RecordingPath.h"

namespace recorder {

static_assert(CDbtWriter::kSmallestRecordingLimit ==
              kRingHeaderSize + 2 * (kChunkHeaderSize + uint64_t(kChunkEntryCount) * kFrameDataSize));

CDbtWriter::CDbtWriter(platform::FileSystem& fileSystem)
    : CDbtFile(fileSystem), FileSystem(&fileSystem) {}

CDbtWriter::~CDbtWriter() { CloseWrite(); }

bool CDbtWriter::Open(CHANNEL_INFO* record) {
    CloseWrite();
    if (!record) return false;
    const std::string stored = fieldText(record->FilePath);
    const std::optional<std::string> path = recordingPath(stored);
    if (!path) return false;
    if (FileSystem == &platform::FileSystem::posix()) prepareRecordingFolder(stored, *path);
    // Widened before the shift: 4,096 MB and more do not fit 32 bits.
    uint64_t limit = uint64_t(record->MaxSizeMB) << 20;
    if (limit < kSmallestRecordingLimit) limit = kSmallestRecordingLimit;
    if (OpenForAppend(*path, limit)) return true;
    switch (GetOpenError()) {
    case DbtOpenError::Missing:
    case DbtOpenError::NoRecording:
    case DbtOpenError::DoesNotFit: return CreateNew(*path, limit);
    default: return false;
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
