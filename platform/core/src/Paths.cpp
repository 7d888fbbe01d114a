/*
 * Finds the program's folder and the user's data and settings folders, and turns stored
 * Windows-style paths into local ones. Both kinds of lookup cut paths up with splitStoredPath:
 * findCaseInsensitive matches each name against the disk through matchEntry, while mapStoredPath
 * only builds text under a root. settingsPaths tries to write beside the program and otherwise
 * turns to configRoot.
 */
#include "platform/Paths.h"

#include "platform/AsciiCase.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hasDriveLetter(std::string_view stored) {
    return stored.size() >= 2 && stored[1] == ':' &&
           ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'));
}

bool exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symlink counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals name without regard to case.
std::optional<std::string> matchEntry(const std::string& folder, const std::string& name) {
    // The exact spelling wins and spares reading the folder.
    if (exists(folder + "/" + name)) return name;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view candidate = entry->d_name;
        // readdir has no fixed order, so the smallest name in byte order is taken: asked for
        // "DATA" with "Data" and "data" present, it gives "Data".
        if (equalsIgnoringCase(candidate, name) && (!best || candidate < *best))
            best = std::string(candidate);
    }
    return best;
}

std::string homeFolder() {
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

// $variable when it holds an absolute path (XDG says to ignore relative ones), else
// ~/fallback.
std::string xdgFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    return homeFolder() + "/" + fallback;
}

// Tries it, as permission bits say nothing about read-only mounts, ACLs or root.
bool canWriteIn(const std::string& folder, const std::string& file) {
    std::string probe = folder + "/.write-probe-XXXXXX";
    // Replaces the X characters in probe with the name it made, which the unlink below needs.
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    // A writable folder is not enough when the file is already there but read-only.
    return !exists(file) || ::access(file.c_str(), W_OK) == 0;
}

bool makeFolders(const std::string& path) {
    // Starts at 1 to step over the leading slash: "/a/b" makes "/a", then "/a/b".
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // EEXIST is the normal case for the leading folders.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

} // namespace

std::string programFolder() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    std::string path(buffer, size_t(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::string> splitStoredPath(std::string_view stored) {
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t i = 0; i <= stored.size(); ++i) {
        // The extra round at stored.size() ends the last name. Empty names are dropped, so
        // "/a//b/" gives "a" and "b".
        if (i == stored.size() || isSeparator(stored[i])) {
            if (i > start) names.emplace_back(stored.substr(start, i - start));
            start = i + 1;
        }
    }
    return names;
}

std::optional<std::string> findCaseInsensitive(const std::string& folder,
                                               std::string_view relative) {
    // Only relative paths are looked up, as the walk starts at folder.
    if (relative.empty() || isSeparator(relative.front()) || hasDriveLetter(relative))
        return std::nullopt;
    std::string path = folder;
    for (const std::string& name : splitStoredPath(relative)) {
        if (name == ".") continue;
        // Refused, as it would lead upwards instead of to an entry below folder.
        if (name == "..") return std::nullopt;
        const std::optional<std::string> match = matchEntry(path, name);
        if (!match) return std::nullopt;
        // Takes the spelling found on disk, so the next name is searched in a folder that exists.
        path += "/" + *match;
    }
    return path;
}

std::string dataRoot(std::string_view program) {
    return xdgFolder("XDG_DATA_HOME", ".local/share") + "/" + std::string(program);
}

std::string configRoot(std::string_view program) {
    return xdgFolder("XDG_CONFIG_HOME", ".config") + "/" + std::string(program);
}

std::optional<std::string> mapStoredPath(std::string_view stored, const std::string& root) {
    // Without a drive letter only the slashes are turned; root is not used and ".." stays.
    if (!hasDriveLetter(stored)) {
        std::string local(stored);
        std::replace(local.begin(), local.end(), '\\', '/');
        return local;
    }
    const char letter = toUpperAscii(stored[0]);
    // With root "/r", "c:/Maps/./x.dat" becomes "/r/C/Maps/x.dat"; the letter is made upper case
    // so that "c:" and "C:" share a folder.
    std::string path = root + "/" + letter;
    for (const std::string& name : splitStoredPath(stored.substr(2))) {
        if (name == "..") return std::nullopt;
        if (name != ".") path += "/" + name;
    }
    return path;
}

SettingsPaths settingsPaths(std::string_view fileName, std::string_view program,
                            const std::string& folder) {
    const std::string beside = folder + "/" + std::string(fileName);
    if (canWriteIn(folder, beside)) return {beside, beside};
    const std::string fallbackFolder = configRoot(program);
    const std::string fallback = fallbackFolder + "/" + std::string(fileName);
    makeFolders(fallbackFolder);
    // The first path stays with the file beside the program until the fallback file exists; the
    // second is the fallback at once.
    return {exists(fallback) ? fallback : beside, fallback};
}

} // namespace platform
