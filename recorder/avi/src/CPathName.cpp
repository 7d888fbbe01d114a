/*
 * Cuts a path once into folder, file name and extension, and makes numbered sibling names from the
 * pieces. The constructor runs Split, and the getters and Build rely on the offsets it stores.
 */
#include "recorder/avi/CPathName.h"

#include <cstdio>

namespace recorder {

CPathName::CPathName(std::string path) : Path(std::move(path)) { Split(); }

void CPathName::Split() {
    const size_t separator = Path.find_last_of("\\/");
    FileNameStart = separator == std::string::npos ? 0 : int(separator + 1);
    FileName = Path.substr(size_t(FileNameStart));
    // Searching the file name alone keeps folder dots out: C:\my.dir\out has no extension.
    const size_t dot = FileName.rfind('.');
    if (dot == std::string::npos) {
        ExtensionStart = -1;
        ExtensionLength = 0;
        Extension.clear();
        return;
    }
    ExtensionStart = FileNameStart + int(dot) + 1;
    ExtensionLength = int(Path.size()) - ExtensionStart;
    Extension = Path.substr(size_t(ExtensionStart));
}

std::string CPathName::GetDir(bool withBackslash) const {
    std::string dir = Path.substr(0, size_t(FileNameStart));
    if (!withBackslash && !dir.empty()) dir.pop_back();
    return dir;
}

std::string CPathName::GetBaseName() const {
    if (ExtensionStart < 0) return FileName;
    // For C:\rec\chl01.avi the offsets are 13 and 7, so 13 - 7 - 1 = 5 characters remain: chl01.
    return FileName.substr(0, size_t(ExtensionStart - FileNameStart - 1));
}

std::string CPathName::Build(const char* format, int value) const {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    std::string out = GetDir(true) + GetBaseName() + "-" + text;
    if (!Extension.empty()) out += "." + Extension;
    return out;
}

} // namespace recorder
