#pragma once
// Saving a whole file so that a crash or a full disk never leaves half of it: the new contents
// go to a temporary file beside the file being replaced, are flushed, and are renamed over it.
//
// Use this for every save that replaces a file as a whole (device lists, settings files, the
// channel table, exports of the message list ...):
//   - A symbolic link (or a chain of them) is followed: the file it finally names is replaced
//     and the link stays a link. A dangling link creates the file it names.
//   - A file that exists keeps its permission bits; a new one gets newFileMode (0600 for files
//     holding passwords, 0644 otherwise), not lowered by the umask.
//   - A target that exists and is not a regular file (a folder, a FIFO, a device) is refused
//     and left alone, as is a path whose links loop.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

inline constexpr mode_t kNewFileMode = 0644;
inline constexpr mode_t kPrivateFileMode = 0600;

// True when path now holds exactly bytes. On failure the old file is untouched, no temporary
// file is left, and error (when given) says why.
bool ReplaceFileSafely(const std::string& path, std::span<const uint8_t> bytes, mode_t newFileMode = kNewFileMode,
                       std::string* error = nullptr);
bool ReplaceFileSafely(const std::string& path, std::string_view text, mode_t newFileMode = kNewFileMode,
                       std::string* error = nullptr);

// The file a save to path writes: path itself, or the end of the chain of links it starts;
// empty (and error set) when that is not a regular file or the links loop.
std::string ResolveSaveTarget(const std::string& path, std::string* error = nullptr);

} // namespace platform
