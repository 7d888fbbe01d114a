/*
 * Plays one recording at a time: Open links the reader to the view and the view to the grabber, so
 * frames pass along that chain. While nothing is open, Count is 0 and seeking or stepping returns
 * false.
 */
#include "recorder/playback/CDbtPlayer.h"

#include "recorder/RecordingPath.h"

#include <new>

namespace recorder {

CDbtPlayer::CDbtPlayer(platform::FileSystem& fileSystem) : FileSystem(fileSystem) {}

CDbtPlayer::~CDbtPlayer() { Close(); }

bool CDbtPlayer::Open(CHANNEL_INFO* record, CFrameStage* view) {
    Close();
    OpenError = DbtOpenError::None;
    Reader.reset(new (std::nothrow) CDbtReader(FileSystem));
    if (!Reader) return false;
    if (!record || !Reader->Open(record)) {
        // Taken before Close destroys the reader; Close leaves OpenError as it is, so the caller
        // can still ask why.
        OpenError = Reader->GetOpenError();
        Close();
        return false;
    }
    if (const std::optional<std::string> path = recordingPath(fieldText(record->FilePath)))
        Identity = FileSystem.identityOf(*path);
    Reader->SetNext(view);
    view->SetNext(&Grabber);
    return true;
}

void CDbtPlayer::Close() {
    if (!Reader) return;
    Reader->ClearChain();
    Reader.reset();
    Identity.reset();
}

uint32_t CDbtPlayer::Count() { return Reader ? Reader->Count() : 0; }

// True only if the frame was also read, not merely found.
bool CDbtPlayer::Seek(uint32_t n) { return Reader && Reader->Seek(n) && Reader->Read(); }

bool CDbtPlayer::Next() { return Reader && Reader->Next(); }

bool CDbtPlayer::Prev() { return Reader && Reader->Prev(); }

} // namespace recorder
