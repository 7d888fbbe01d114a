#pragma once
// Saving a whole file held in memory, by the one save policy every program uses (streamed files
// - exports, snapshots, AVI parts - take the same policy through File::beginSave):
//   - A symbolic link (or a chain of them) is followed: the file it finally names is written
//     and the links stay links. A dangling link creates the file it names.
//   - A target that is not a regular file (a folder, a FIFO, a device), a loop of links, and a
//     file the user may not write (no write permission; for root, no write bit at all, e.g.
//     mode 444) are refused and left alone, with a message that names the file.
//   - An existing file with more than one hard link, whose owner or group a new file could not
//     be given (the user is not root and not its owner, or not in its group), or in a folder
//     the user cannot write, is written in place: its old bytes are kept in memory, room for
//     the new size is reserved, the new bytes written, the file cut to size and flushed; on a
//     failure the old bytes are put back. The file keeps its links, owner, mode and ACLs. The
//     exclusive share lock is taken meanwhile (a File reader holding it: refused, EBUSY).
//   - Otherwise the new contents go to a temporary file beside the target, which is flushed,
//     given the old file's mode and (where permitted) owner and group, and renamed over it;
//     then the folder is flushed. A reader that has the file open keeps the old bytes whole.
//   - A new file gets newFileMode (0600 for files holding passwords, 0644 otherwise), not
//     lowered by the umask.
//   - A failure at any step (a full disk too) leaves the old file as it was and no temporary
//     file behind, and says so in error.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

inline constexpr mode_t kNewFileMode = 0644;
inline constexpr mode_t kPrivateFileMode = 0600;

// True when path now holds exactly bytes. On failure error (when given) names the file, says
// why and whether the old file was left as it was.
bool ReplaceFileSafely(const std::string& path, std::span<const uint8_t> bytes,
                       mode_t newFileMode = kNewFileMode, std::string* error = nullptr);
bool ReplaceFileSafely(const std::string& path, std::string_view text,
                       mode_t newFileMode = kNewFileMode, std::string* error = nullptr);

} // namespace platform
