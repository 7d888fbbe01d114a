#pragma once
// Open and save file dialogs as plain classes ask for them. Filters keep the Windows form
// "Name|*.a;*.b|Name2|*.c||"; QtFileChooser converts them (FileFilter.h).
#include <optional>
#include <string>

namespace platform {

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    std::string caption;
    std::string directory;
    std::string fileName;         // proposed name
    std::string filter;           // Windows form
    int filterIndex = 1;          // 1-based, as nFilterIndex
    std::string defaultExtension; // without the dot; added when the name has none
    bool overwritePrompt = false; // save: ask before replacing
    bool fileMustExist = false;   // open: only existing files
};

struct FileDialogResult {
    std::string path;
    int filterIndex = 1;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or none when the user cancelled.
    virtual std::optional<FileDialogResult> choose(const FileDialogRequest& request) = 0;
};

} // namespace platform
