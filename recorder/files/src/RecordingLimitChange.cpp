/*
 * Applies a new size limit to an existing recording on its own thread, by opening the file for
 * append with that limit and closing it again. IsNeeded tells beforehand whether the stored limit
 * differs.
 */
#include "recorder/RecordingLimitChange.h"

#include "recorder/CDbtFile.h"
#include "recorder/CDbtWriter.h"

namespace recorder {

bool RecordingLimitChange::IsNeeded(platform::FileSystem& fileSystem, const std::string& path,
                                    uint64_t limit) {
    CRingFile ring(fileSystem);
    if (!ring.OpenReadOnly(path)) return false; // missing, locked, foreign: the open says so
    return ring.GetSize() >= kRingHeaderSize + kChunkHeaderSize && ring.GetSizeLimit() != limit;
}

// The thread starts during construction and holds fileSystem by reference, so that object must
// outlive the worker.
RecordingLimitChange::RecordingLimitChange(platform::FileSystem& fileSystem, std::string path,
                                           uint64_t limit, std::function<void()> done)
    : Path(std::move(path)), Limit(limit),
      Worker([this, &fileSystem, done = std::move(done)]() mutable {
          Run(fileSystem, std::move(done));
      }) {}

RecordingLimitChange::~RecordingLimitChange() {
    Cancel();
    if (Worker.joinable()) Worker.join();
}

void RecordingLimitChange::Run(platform::FileSystem& fileSystem, std::function<void()> done) {
    CDbtFile file(fileSystem);
    file.SetCancel(&Cancelled);
    if (file.OpenForAppend(Path, Limit)) {
        file.CloseWrite();
    } else if (file.GetOpenError() != DbtOpenError::Missing &&
               file.GetOpenError() != DbtOpenError::NoRecording) {
        // Those two are created anew by the channel's own open.
        Failure = CDbtWriter::FailureText(Path, file.GetLastError());
    }
    // Failure is set before Done, so the text is complete once Done is true. The callback runs on
    // the worker, which must not destroy this object: the destructor would join its own thread.
    Done = true;
    if (done) done();
}

} // namespace recorder
