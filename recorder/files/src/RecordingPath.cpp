/*
 * Maps the path stored for a recording to one on this system, using the program's data root, and
 * creates the folder it needs.
 */
#include "recorder/RecordingPath.h"

#include "platform/Paths.h"

#include <filesystem>

namespace recorder {
namespace {
constexpr std::string_view kProgram = "Pellum";

bool isDrivePath(std::string_view stored) {
    return stored.size() >= 2 && stored[1] == ':' &&
           ((stored[0] >= 'a' && stored[0] <= 'z') || (stored[0] >= 'A' && stored[0] <= 'Z'));
}
} // namespace

std::optional<std::string> recordingPath(std::string_view stored) {
    if (stored.empty()) return std::nullopt;
    return platform::mapStoredPath(stored, platform::dataRoot(kProgram));
}

void prepareRecordingFolder(std::string_view stored, const std::string& path) {
    // The stored text decides, not the mapped path: "C:/rec/a" gets its folder, "/rec/a" does not.
    if (!isDrivePath(stored)) return;
    std::error_code ignored;
    // Errors are dropped because the writer's open follows and reports its own failure.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
}

} // namespace recorder
