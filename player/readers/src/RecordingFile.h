#pragma once
// A recording or export file as the frame sources use it: positional reads of whole ranges,
// appends, the size taken at open, and the same-file test that keeps an export from
// overwriting the recording being read. Opened through a platform FileSystem, so tests and
// fuzz targets can read recordings held in memory.
//
// An export is a streamed save (platform File::beginSave): it is written to a temporary file
// beside its name and takes the name only when finishWriting completes it. A failed append
// abandons it at once (the temporary file goes, any old file stays as it was) and keeps the
// reason for the user.
#include <cstddef>
#include <cstdint>
#include <string>

#include <platform/File.h>

class RecordingFile {
public:
    enum class Sharing { Exclusive, Readers };

    explicit RecordingFile(platform::FileSystem& fileSystem) : file_(fileSystem) {}
    // An export still open is completed: a source that goes away (the program ends) keeps
    // what it exported, as a file written in place would.
    ~RecordingFile() { finishWriting(); }
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // The file must exist. Files of 4 GiB and more are refused: positions are 32-bit fields.
    bool openForReading(const std::string& path, Sharing sharing);
    // Starts an export to path; refuses the file `source` has open (and what the save policy
    // refuses: a write-protected file, a folder, a pipe ...).
    bool createForWriting(const std::string& path, const RecordingFile* source);
    // Completes an export: what was appended becomes the file at its path. False when that
    // failed or an append failed earlier.
    bool finishWriting();
    // Closes; an export not finished is abandoned.
    void close();
    // Why the last createForWriting, append or finishWriting failed ("<path>: <reason>" and
    // whether an old file was kept); empty when none did.
    const std::string& writeError() const { return writeError_; }
    bool isOpen() const { return file_.isOpen(); }

    int64_t size() const { return size_; }
    // Reads up to count bytes at position; returns the bytes read (0 at the end, on an error or
    // for a negative position).
    size_t readAt(int64_t position, void* buffer, size_t count);
    // The holes of a sparse file, which read as zeros (platform::OpenFile::nextData and
    // nextHole): a search for bytes other than zero passes over them without reading.
    int64_t nextData(int64_t position) const;
    int64_t nextHole(int64_t position) const;
    // Appends all count bytes, or fails.
    bool append(const void* buffer, size_t count);

    static constexpr int64_t kMaxSize = int64_t(0xFFFFFFFFu);

private:
    platform::File file_;
    int64_t size_ = 0;
    std::string writeError_;
};
