#pragma once
// The bottom of the recording file classes: one open file with 64-bit positions, read and
// write as single ReadFile/WriteFile-like calls, opened without sharing. It runs on a platform
// FileSystem, so tests can swap the disk for the fault-injecting in-memory one.
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <string>

namespace recorder {

class CWin32File {
public:
    explicit CWin32File(platform::FileSystem& fileSystem = platform::FileSystem::posix());
    virtual ~CWin32File();
    CWin32File(const CWin32File&) = delete;
    CWin32File& operator=(const CWin32File&) = delete;

    // Read and write, exclusive (share mode 0); an existing file is emptied once it is locked.
    virtual bool Create(const std::string& path);
    // Read and write, exclusive; the file must exist.
    virtual bool Open(const std::string& path);
    // Read only, shared with other readers, so a read-only recording can be played.
    virtual bool OpenReadOnly(const std::string& path);
    // Safe to call twice.
    virtual void Close();
    virtual bool Seek(uint64_t position);
    uint64_t Tell() const;
    // The file size; 0 when it cannot be had (nothing is open, or the disk failed).
    uint64_t GetSize();
    // One read; done (may be null) gets the bytes read, 0 at the end of the file.
    virtual bool Read(void* buffer, uint32_t count, uint32_t* done);
    // One write; done (may be null) gets the bytes really written.
    virtual bool Write(const void* buffer, uint32_t count, uint32_t* done);
    // SetEndOfFile: the file ends at the current position.
    bool SetEndOfFile();
    bool IsOpen() const;
    // errno value of the last failed call (GetLastError); 0 after a success.
    int GetLastError() const;

private:
    platform::File Handle;
};

} // namespace recorder
