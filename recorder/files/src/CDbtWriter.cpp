#include "recorder/CDbtWriter.h"

#include "recorder/CFramePool.h"
#include "recorder/RecordingPath.h"

#include <cerrno>
#include <cstring>

namespace recorder {

static_assert(kSmallestRecordingLimit ==
              kRingHeaderSize +
                  2 * (kChunkHeaderSize + uint64_t(kChunkEntryCount) * kFrameDataSize));
static_assert(kSmallestMaxSizeMB == 235);
static_assert(LimitForMaxSize(kSmallestMaxSizeMB) == uint64_t(235) << 20);

CDbtWriter::CDbtWriter(platform::FileSystem& fileSystem)
    : CDbtFile(fileSystem), FileSystem(&fileSystem) {}

CDbtWriter::~CDbtWriter() { CloseWrite(); }

bool CDbtWriter::Open(CHANNEL_INFO* record) {
    CloseWrite();
    OpenFailure.clear();
    if (!record) return false;
    const std::string stored = fieldText(record->FilePath);
    const std::optional<std::string> path = recordingPath(stored);
    if (!path) {
        OpenFailure = "\"" + stored + "\" cannot be written";
        return false;
    }
    // Max size 0 records nothing; the recording stays as it is for playback.
    const uint64_t limit = LimitForMaxSize(record->MaxSizeMB);
    if (limit != 0 && FileSystem == &platform::FileSystem::posix())
        prepareRecordingFolder(stored, *path);
    bool opened = limit != 0 && OpenForAppend(*path, limit);
    if (limit != 0 && !opened) {
        switch (GetOpenError()) {
        case DbtOpenError::Missing:
        case DbtOpenError::NoRecording: opened = CreateNew(*path, limit); break;
        default: break; // DoesNotFit too: it needs a limit below one chunk, never given here
        }
    }
    if (!opened) OpenFailure = FailureText(*path, GetLastError());
    return opened;
}

std::string CDbtWriter::FailureText(const std::string& path, int error) {
    // EBUSY is our own lock refusal; its system text would not say so.
    return error != 0 && error != EBUSY ? path + ": " + std::strerror(error)
                                        : path + " cannot be written";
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
