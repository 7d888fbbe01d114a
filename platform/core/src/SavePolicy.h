#pragma once
// The one save policy of the real file system (private to platform_core): which file a save
// writes, whether it may, and how - through a temporary file renamed over the old one, or in
// place when a rename would lose the file's links, owner or group, or the folder cannot be
// written. ReplaceFileSafely (whole files) and PosixFileSystem::beginSave (streamed files)
// both use it.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::savepolicy {

// The old bytes an in-place save keeps to put back after a failure are held in memory; a file
// larger than this is not replaced in place (EFBIG), so a save never needs gigabytes of memory.
inline constexpr uint64_t kLargestInPlaceFile = uint64_t(1) << 30;

struct Plan {
    std::string target;          // the file written: path, or the end of its chain of links
    bool exists = false;         // target is an existing regular file
    struct stat info {};         // target's, when it exists
    bool folderWritable = false; // a file can be made beside target
    bool inPlace = false;        // an existing file written in place (its identity is kept)
};

// Resolves path and decides how it is saved. 0, or an errno value with *error naming the file:
// EISDIR (a folder), EINVAL (a FIFO, socket or device), ELOOP, EACCES (the user may not write
// the file: no write permission, for root no write bit at all), EFBIG (to be written in place
// but larger than kLargestInPlaceFile) or the lookup's own error.
int makePlan(const std::string& path, Plan& plan, std::string* error);

// The folder that holds path ("." for a bare name).
std::string folderOf(const std::string& path);

// Opens the planned in-place target for reading and writing without following a link or
// blocking, checks it is still the planned file and takes the exclusive share lock (EBUSY when
// a reader or writer holds it). fd, or -errno.
int openInPlaceTarget(const Plan& plan);

// Reads the new contents at a position: bytes read (0 at the end) or -errno.
using ContentReader = std::function<int64_t(uint64_t position, void* buffer, size_t count)>;

// Writes newSize bytes from readNew over the file fd in place: the old bytes are kept in
// memory, room for the new size is reserved first where the file system can, then the bytes
// are written, the file cut to size and flushed. On a failure the old bytes are written back
// and flushed; damaged is set when even that failed. 0 or an errno value.
int writeInPlace(int fd, uint64_t newSize, const ContentReader& readNew, bool& damaged);

// A new temporary file "<baseName>.XXXXXX" in folder, created with mode (less the umask):
// fd and its path, or -errno.
int createTemporary(const std::string& folder, const std::string& baseName, mode_t mode,
                    std::string& temporaryPath);

// Gives the temporary file the mode (and, where permitted, owner and group) of the file it
// replaces, or for a new file newFileMode exactly (none: the mode it was created with), and
// flushes it. 0 or an errno value.
int finishTemporary(int fd, const Plan& plan, std::optional<mode_t> newFileMode);

// Renames the finished temporary file over the target and flushes the folder. 0 or errno.
int renameOver(const std::string& temporaryPath, const Plan& plan);

// Writes all of size bytes at position (pwrite, EINTR retried). 0 or an errno value.
int writeAllAt(int fd, const void* data, size_t size, uint64_t position);

// The text of a failed save: "<file>: <reason>", and for a file that existed whether it was
// left as it was.
std::string failureText(const Plan& plan, int error, bool damaged = false);

} // namespace platform::savepolicy
