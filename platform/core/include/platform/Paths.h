#pragma once
// Where the programs find and keep their files: the program's folder, Windows-style stored
// paths, case-insensitive lookups and the XDG folders for what cannot go beside the program.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder of the running executable (/proc/self/exe), without a trailing '/'.
std::string programFolder();

// The folder names of a stored path, split at both '\' and '/'; empty names are dropped.
std::vector<std::string> splitStoredPath(std::string_view stored);

// A relative path such as "Icon\button.map" under folder, each name matched without regard
// to ASCII case (an exact match first, else the first match in byte order). Nothing when a
// name is missing, or the path is absolute, has a drive letter or climbs with "..".
std::optional<std::string> findCaseInsensitive(const std::string& folder,
                                               std::string_view relative);

// $XDG_DATA_HOME/<program>, default ~/.local/share/<program>: where drive letters map to.
std::string dataRoot(std::string_view program);
// $XDG_CONFIG_HOME/<program>, default ~/.config/<program>.
std::string configRoot(std::string_view program);

// A stored path opened on this system: "X:\a\b" becomes <root>/X/a/b (the letter in upper
// case); other paths keep their text with '\' turned into '/'. Nothing for a drive path that
// climbs with "..", which would leave the root.
std::optional<std::string> mapStoredPath(std::string_view stored, const std::string& root);

struct SettingsPaths {
    std::string readPath;
    std::string writePath;
};
// A settings file "beside the program": read and written in folder when that can be written,
// else written under configRoot(program) (created when missing) and read from there once it
// exists there, from folder until then.
SettingsPaths settingsPaths(std::string_view fileName, std::string_view program,
                            const std::string& folder);

} // namespace platform
