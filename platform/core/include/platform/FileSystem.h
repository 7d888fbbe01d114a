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
    // Whether both paths name one existing file, whatever links or spellings lead to it.
    bool sameFile(const std::string& a, const std::string& b) {
        const std::optional<FileIdentity> first = identityOf(a);
        return first && first == identityOf(b);
    }

    // The process's real file system.
    static FileSystem& posix();
};

} // namespace platform
