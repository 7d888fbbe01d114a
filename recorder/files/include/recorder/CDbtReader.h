#pragma once
// The first stage of the playback chain: positions on frames of a ".dbt" recording by number
// and pushes them, one at a time, into a frame of its own pool down the chain.
#include "recorder/CDbtFile.h"
#include "recorder/CFramePool.h"
#include "recorder/CFrameStage.h"
#include "recorder/CHANNEL_INFO.h"

namespace recorder {

class CDbtReader : public CFrameStage, public CDbtFile {
public:
    explicit CDbtReader(platform::FileSystem& fileSystem = platform::FileSystem::posix());
    ~CDbtReader() override;

    // Opens the recording at the record's FilePath for reading, on frame 0.
    bool Open(CHANNEL_INFO* record);
    // Whether the recording is open; the stage's own flag is CFrameStage::GetIsOpen.
    using CDbtFile::IsOpen;
    // One Close for both bases: the recording (CloseRead), then the stage.
    void Close() override;
    uint32_t Count();
    // Positions on frame n; no frame is read.
    bool Seek(uint32_t n);
    // Pushes the frame at the position down the chain.
    bool Read();
    // Step, then push the frame there; false without a free frame (the position stays).
    bool Next();
    bool Prev();

private:
    bool ReadAndForward(CFramePtr frame);

    CFramePool Pool;
};

} // namespace recorder
