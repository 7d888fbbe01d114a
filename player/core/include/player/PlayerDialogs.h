#pragma once
// The modal dialogs the main form runs, as it sees them; the Qt program shows real ones,
// tests answer with scripts.
#include <string>
#include <vector>

#include <platform/BgrImage.h>

namespace player {

// TFormSetup: the two radio groups start at the settings and hold the choice afterwards
// (the dialog has no buttons; its result is not used).
class SetupDialog {
public:
    virtual ~SetupDialog() = default;
    virtual void Run(int& videoFormat, int& videoProtocol) = 0;
};

// TFormOpenFile (the open-file list): the chosen folder, its listed recordings in grid order
// and the file to open.
struct OpenFileChoice {
    bool Accepted = false; // modal result 1
    std::string Folder;
    std::vector<std::string> Names;
    std::string FileName;
};

class OpenFileListDialog {
public:
    virtual ~OpenFileListDialog() = default;
    virtual OpenFileChoice Run(int videoFormat) = 0;
};

class TFormSaveRecordFile;
class TFormGotoDT;
class TVeltLogoForm;

// The export dialog shows the model and forwards its clicks; true when it ended with OK.
class ExportDialog {
public:
    virtual ~ExportDialog() = default;
    virtual bool Run(TFormSaveRecordFile& dialog) = 0;
};

// The go-to dialog; true when it ended with "Go".
class GotoDialog {
public:
    virtual ~GotoDialog() = default;
    virtual bool Run(TFormGotoDT& dialog) = 0;
};

// The about box.
class AboutDialog {
public:
    virtual ~AboutDialog() = default;
    virtual void Run(TVeltLogoForm& dialog) = 0;
};

// What the main window shows, as pixels (the window DC copies of the snapshot and the print).
class WindowGrabber {
public:
    virtual ~WindowGrabber() = default;
    // From the video area's top left corner, width x height pixels of the window.
    virtual platform::BgrImage GrabVideoPanel(int width, int height) = 0;
    // The whole window.
    virtual platform::BgrImage GrabWindow() = 0;
};

} // namespace player
