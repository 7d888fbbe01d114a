/*
 * Plays a recording back by taking a frame from Pool, filling it from the file and forwarding it
 * to the next stage. Open has to succeed first, since it also allocates the pool; after that Read
 * delivers without stepping, while Next and Prev step before they read.
 */
#include "recorder/CDbtReader.h"

#include "recorder/RecordingPath.h"

namespace recorder {

CDbtReader::CDbtReader(platform::FileSystem& fileSystem) : CDbtFile(fileSystem) {}

CDbtReader::~CDbtReader() { CloseRead(); }

bool CDbtReader::Open(CHANNEL_INFO* record) {
    CloseRead();
    if (!record) return false;
    const std::optional<std::string> path = recordingPath(fieldText(record->FilePath));
    if (!path || !OpenForRead(*path)) return false;
    // A pool that already has chunks is kept, so reopening does not allocate again.
    if (Pool.GetChunkCount() == 0 && !Pool.Allocate(kFrameDataSize, kFrameCount)) {
        CloseRead();
        return false;
    }
    return true;
}

void CDbtReader::Close() {
    CloseRead();
    CFrameStage::Close();
}

uint32_t CDbtReader::Count() { return CDbtFile::Count(); }

bool CDbtReader::Seek(uint32_t n) { return CDbtFile::Seek(n); }

bool CDbtReader::ReadAndForward(CFramePtr frame) {
    if (!ReadFrame(*frame)) return false; // the frame goes back to the pool
    ForwardToNext(std::move(frame));
    return true;
}

bool CDbtReader::Read() {
    CFramePtr frame = Pool.Get();
    return frame && ReadAndForward(std::move(frame));
}

bool CDbtReader::Next() {
    // The frame is taken before the step: with none free the call fails and the file position
    // stays put.
    CFramePtr frame = Pool.Get();
    return frame && CDbtFile::Next() && ReadAndForward(std::move(frame));
}

bool CDbtReader::Prev() {
    CFramePtr frame = Pool.Get();
    return frame && CDbtFile::Prev() && ReadAndForward(std::move(frame));
}

} // namespace recorder
