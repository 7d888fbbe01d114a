/*
 * Turns a command line into the path of a recording: a relative path is completed with the working
 * folder, the quotes are taken off, and paths of kinds other than kKindDvr are refused.
 */
#include "player/CommandLinePath.h"

#include "player/FrameSourceFactory.h"
#include "player/PlayerState.h"

namespace player {

std::string AbsoluteCommandLine(std::string_view commandLine, std::string_view workingFolder) {
    if (commandLine.empty()) return {};
    const size_t quote = commandLine.find('"');
    const size_t pathStart = quote == std::string_view::npos ? 0 : quote + 1;
    if (pathStart < commandLine.size() && commandLine[pathStart] == '/')
        return std::string(commandLine);
    // Whatever precedes the path, the opening quote included, stays in front: "a.dvr" in quotes
    // with folder /rec becomes "/rec/a.dvr", still quoted.
    std::string absolute(commandLine.substr(0, pathStart));
    absolute += workingFolder;
    if (absolute.empty() || absolute.back() != '/') absolute += '/';
    absolute += commandLine.substr(pathStart);
    return absolute;
}

std::string PathOfCommandLine(std::string_view commandLine) {
    std::string_view path = commandLine;
    const size_t quote = commandLine.find('"');
    if (quote != std::string_view::npos) {
        // One quoted path: it starts after the first quote and is two characters shorter.
        if (commandLine.size() < 2 || quote + 1 > commandLine.size()) return {};
        // For a quoted /a.dvr the line has 8 characters, so 6 are taken from position 1.
        path = commandLine.substr(quote + 1, commandLine.size() - 2);
        // Text before the opening quote makes the count reach the closing quote, which is dropped
        // here.
        if (!path.empty() && path.back() == '"') path.remove_suffix(1);
    }
    return std::string(path);
}

std::optional<std::string> RecordingPathOfCommandLine(std::string_view commandLine) {
    std::string path = PathOfCommandLine(commandLine);
    if (path.empty() || RecordingKindOfPath(path, kKindNone) != kKindDvr) return std::nullopt;
    return path;
}

} // namespace player
