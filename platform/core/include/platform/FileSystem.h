#pragma once
// Where File opens its files: the real one (POSIX) or, in tests of file formats, an in-memory
// one that injects faults (MemoryFileSystem).
#include "platform/FileIdentity.h"
#include "platform/FileOpenOptions.h"
#include "platform/OpenFile.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// A streamed save in progress (File::beginSave): the contents go to a temporary file, which
// replaces the target only on commit. Destroyed without a commit, it removes the temporary
// file and leaves the target as it was.
class PendingSave {
public:
    virtual ~PendingSave() = default;
    // The temporary file, open for reading and writing.
    virtual OpenFile& file() = 0;
    // The file being replaced, when one exists.
    virtual std::optional<FileIdentity> targetIdentity() const = 0;
    // Makes the temporary file's contents the target's: renamed over it, or copied into it in
    // place (see ReplaceFileSafely.h for when). 0 or an errno value; either way the temporary
    // file is gone afterwards, and on a failure the target is as it was unless damaged().
    virtual int commit() = 0;
    // A failed in-place commit could not put the old bytes back.
    virtual bool damaged() const { return false; }
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens and locks as the share mode says; never truncates (File does that once locked).
    // nullptr with error set to an errno value on failure (EBUSY for a sharing violation,
    // EISDIR or EINVAL for something that is not a regular file).
    virtual std::unique_ptr<OpenFile> open(const std::string& path, const FileOpenOptions& options,
                                           int& error) = 0;
    // The identity of the file at path, when there is one.
    virtual std::optional<FileIdentity> identityOf(const std::string& path) = 0;
    // Starts a streamed save of path by the save policy: refuses (error set, nothing touched)
    // what is not a regular file, a file the user may not write and a file another holds with
    // the exclusive share lock (EBUSY); else makes the temporary file. A new file gets
    // createMode less the umask, as open(2) gives it.
    virtual std::unique_ptr<PendingSave> beginSave(const std::string& path, unsigned createMode,
                                                   int& error) = 0;
    // Whether both paths name one existing file, whatever links or spellings lead to it.
    bool sameFile(const std::string& a, const std::string& b) {
        const std::optional<FileIdentity> first = identityOf(a);
        return first && first == identityOf(b);
    }

    // The process's real file system.
    static FileSystem& posix();
};

} // namespace platform
