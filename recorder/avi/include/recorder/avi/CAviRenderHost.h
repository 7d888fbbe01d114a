#pragma once
// What the AVI renderer needs of the playback dialog: the output path and the selection, a way
// to show frame i (the player seeks, the image window draws it, the grabber copies it and the
// slider follows), the grabber's copy, and the dialog's input switch and message box.
#include "platform/FileIdentity.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace recorder {

struct GrabbedPicture {
    std::span<const uint8_t> data; // the JPEG bytes as recorded
    int width = 0;                 // as the image window decoded it; -1 when it did not decode
    int height = 0;
    std::string stampText; // "%.4d/%.2d/%.2d %.2d:%.2d:%.2d"
};

class CAviRenderHost {
public:
    virtual ~CAviRenderHost() = default;
    // The text of the output-file edit box.
    virtual std::string GetOutputPath() = 0;
    // The slider's selection, start and end inclusive.
    virtual std::pair<int, int> GetSelection() = 0;
    // Seeks to frame i, sends it down the chain and moves the slider to i; false when the
    // frame could not be read (the grabber then still holds the frame before).
    virtual bool ShowFrame(int i) = 0;
    virtual GrabbedPicture GetPicture() = 0;
    // Input to the dialog's controls on or off while a render runs.
    virtual void EnableDialog(bool enable) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    // Lets the window repaint and take Escape or a close between two frames.
    virtual void ServeEvents() {}
    // Files a part must never replace: the recordings and any file the recorder has open.
    virtual std::vector<platform::FileIdentity> GetRefusedFiles() { return {}; }
    // Whether an existing file may be replaced by a part.
    virtual bool ConfirmReplace(const std::string& /*path*/) { return true; }
};

} // namespace recorder
