#pragma once
// The modal dialogs the main form runs, as it sees them; the Qt program shows real ones,
// tests answer with scripts.
#include <string>
#include <vector>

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
    bool Accepted = false;  // modal result 1
    std::string Folder;
    std::vector<std::string> Names;
    std::string FileName;
};

class OpenFileListDialog {
public:
    virtual ~OpenFileListDialog() = default;
    virtual OpenFileChoice Run(int videoFormat) = 0;
};

} // namespace player
