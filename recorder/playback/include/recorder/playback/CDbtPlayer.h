#pragma once
// Owns the playback chain: a ".dbt" reader -> the image window -> the frame grabber. Every seek
// reads one frame and sends it down the chain, so the window shows it and the grabber keeps it.
#include "recorder/CDbtReader.h"
#include "recorder/CHANNEL_INFO.h"
#include "recorder/playback/CFrameGrabber.h"
#include "platform/FileIdentity.h"

#include <memory>
#include <optional>

namespace recorder {

class CDbtPlayer {
public:
    explicit CDbtPlayer(platform::FileSystem& fileSystem = platform::FileSystem::posix());
    virtual ~CDbtPlayer();
    CDbtPlayer(const CDbtPlayer&) = delete;
    CDbtPlayer& operator=(const CDbtPlayer&) = delete;

    // Opens the record's recording and links reader -> view -> grabber.
    bool Open(CHANNEL_INFO* record, CFrameStage* view);
    void Close();
    bool IsOpen() const { return Reader != nullptr; }
    uint32_t Count();
    // Frame n goes down the chain; false when it cannot be positioned on or read.
    bool Seek(uint32_t n);
    bool Next();
    bool Prev();

    CFrameGrabber& GetGrabber() { return Grabber; }
    // The recording's file, which nothing written while it plays may be.
    std::optional<platform::FileIdentity> GetFileIdentity() const { return Identity; }
    // Why the last Open failed.
    DbtOpenError GetOpenError() const { return OpenError; }

private:
    platform::FileSystem& FileSystem;
    CFrameGrabber Grabber;
    std::unique_ptr<CDbtReader> Reader;
    std::optional<platform::FileIdentity> Identity;
    DbtOpenError OpenError = DbtOpenError::None;
};

} // namespace recorder
