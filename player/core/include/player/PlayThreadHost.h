#pragma once
// What the play thread asks of the main window. It never touches a control itself: apart from
// the repaint, these requests are posted to the UI thread.
#include <stop_token>

namespace player {

class PlayThreadHost {
public:
    // The synchronous repaint (WM_PAINT through SendMessage): returns once the paint ran on
    // the UI thread, or at once when stop is requested.
    virtual bool RequestRepaint(std::stop_token stop) = 0;
    // Playback stopped by itself: draw the Play button normal.
    virtual void PlaybackStopped() = 0;
    // With the display off, the date and time captions take DateText and TimeText.
    virtual void FrameTimeChanged() = 0;
    // A frame was appended to the export: the red bar follows the progress bar.
    virtual void ExportAppended() = 0;
    // Writing the export failed (it was abandoned): stop it and tell the user now.
    virtual void ExportFailed() = 0;

protected:
    ~PlayThreadHost() = default;
};

} // namespace player
