#pragma once
// TVeltLogoForm, the about box: the program's version, the logo picture and a caption that
// appears when "Kindly show us" is typed into the box.
#include <cstdint>
#include <optional>
#include <string>

namespace player {

// A four-part version as a version resource holds it: a.b in dwFileVersionMS, c.d in
// dwFileVersionLS, 16 bits each.
struct FileVersion {
    uint32_t MS = 0;
    uint32_t LS = 0;
};

// The build's version (the project version CMake was given).
FileVersion ProgramVersion();
FileVersion MakeFileVersion(unsigned a, unsigned b, unsigned c, unsigned d);
// "Version (a.b.c.d)", each number by its low eight bits.
std::string VersionCaption(const FileVersion& version);

class TVeltLogoForm {
public:
    // exeFolder without a trailing '/'; version: none when it cannot be read.
    void FormCreate(const std::string& exeFolder, const std::optional<FileVersion>& version);
    // The text of Memo1 changed (it has the focus, below the visible area).
    void Memo1Change(const std::string& memoText);

    std::string LabelVer = "Version 1.0.0.0";
    std::string LogoPath; // empty: ImageLogo hidden
    bool StaticTextLogoVisible = false;
    int StaticTextLogoLeft = 0;
    int StaticTextLogoTop = 0;
};

} // namespace player
