#pragma once
// Splits an output path into folder, base name and extension, and builds the names of the
// further AVI parts: "C:\rec\chl01.avi" -> "C:\rec\chl01-03.avi". Backslash and slash both
// separate folders. The extension is looked for in the file name only, so a dot in a folder
// name ("C:\my.dir\out") is never taken for one, and a name without an extension gets none
// ("C:\rec\name" -> "C:\rec\name-03").
#include <string>

namespace recorder {

class CPathName {
public:
    CPathName() = default;
    explicit CPathName(std::string path);
    virtual ~CPathName() = default;

    void Split();
    const std::string& GetPath() const { return Path; }
    // Text after the file name's last '.'; empty when it has none.
    const std::string& GetExt() const { return Extension; }
    const std::string& GetFileName() const { return FileName; }
    // The path up to the file name, with or without its last separator.
    std::string GetDir(bool withBackslash) const;
    // The file name without its extension and that extension's dot.
    std::string GetBaseName() const;
    // Folder, base name, "-", value in format (e.g. "%02d"), then "." and the extension when
    // there is one.
    std::string Build(const char* format, int value) const;

private:
    std::string Path;
    std::string Extension;
    std::string FileName;
    int ExtensionStart = -1; // index after the '.', -1 when there is none
    int ExtensionLength = 0;
    int FileNameStart = 0; // index after the last separator, 0 when there is none
};

} // namespace recorder
