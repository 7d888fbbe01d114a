#pragma once
// Stand-in for a Win32 file handle: 64-bit positions, ReadFile/WriteFile byte counts, the
// share mode as a lock, "create always" that locks before it empties the file, SetEndOfFile.
// Every open refuses what is not a regular file without blocking (O_NONBLOCK, then fstat).
//
// Files a program saves by streaming their contents (exports, snapshots, AVI parts) are not
// opened "create always": beginSave writes them to a temporary file that commitSave puts in
// the target's place by the save policy of ReplaceFileSafely.h; close() before the commit (or a
// failed commit) removes it and leaves any old file as it was.
#include "platform/FileIdentity.h"
#include "platform/FileOpenOptions.h"
#include "platform/FileSystem.h"
#include "platform/OpenFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {

class File {
public:
    File();
    explicit File(FileSystem& fileSystem);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens at position 0. Closes a file already open first.
    bool open(const std::string& path, const FileOpenOptions& options);
    // As above, but refuses (leaving it untouched, error EBUSY) a file that is one of refused,
    // e.g. a recording open for reading that an export must not overwrite.
    bool open(const std::string& path, const FileOpenOptions& options,
              std::span<const FileIdentity> refused);
    // Starts a streamed save of path (FileSystem::beginSave): reads, writes and seeks then work
    // on the temporary file. A new file gets createMode less the umask (as open gives it: 0666
    // for the files "create always" made); refuses (EBUSY) a target that is one of refused.
    bool beginSave(const std::string& path, unsigned createMode = 0666,
                   std::span<const FileIdentity> refused = {});
    // Makes what was written the file at path and closes. False (lastError set) when that
    // failed; the temporary file is gone either way.
    bool commitSave();
    bool isSaving() const { return save_ != nullptr; }
    // Safe to call twice. A save not yet committed is abandoned.
    void close();
    bool isOpen() const { return io_ != nullptr; }

    // From the start of the file; beyond the end is allowed, 2^63 and above is refused.
    bool seek(uint64_t position);
    uint64_t tell() const { return position_; }
    std::optional<uint64_t> size();

    // ReadFile: reads until count bytes, the end of the file or an error; done (may be null)
    // gets the bytes read, 0 at the end. False only on an error.
    bool read(void* buffer, uint32_t count, uint32_t* done);
    // WriteFile: all count bytes or false; done gets the bytes that were written either way.
    bool write(const void* buffer, uint32_t count, uint32_t* done);
    // SetEndOfFile: the file ends at the current position.
    bool setEndOfFile();

    // The holes of a sparse file (OpenFile::nextData, nextHole); the position itself when no
    // file is open.
    uint64_t nextData(uint64_t position) const;
    uint64_t nextHole(uint64_t position) const;

    std::optional<FileIdentity> identity() const;
    // errno value of the last failure (GetLastError); 0 after a success.
    int lastError() const { return lastError_; }
    // The last failure for the user: "<path>: <reason>", and after a failed save of a file
    // that exists, that it was left as it was.
    std::string lastErrorText() const;

private:
    bool fail(int error);

    FileSystem* fileSystem_;
    std::string path_;
    std::unique_ptr<OpenFile> file_;
    std::unique_ptr<PendingSave> save_;
    OpenFile* io_ = nullptr; // file_ or the save's temporary file
    bool lastWasSave_ = false;
    bool damaged_ = false;
    uint64_t position_ = 0;
    int lastError_ = 0;
};

} // namespace platform
