#pragma once
// A recording or export file as the frame sources use it: positional reads of whole ranges,
// appends, the size taken at open, and the same-file test that keeps an export from
// overwriting the recording being read. Opened through a platform FileSystem, so tests and
// fuzz targets can read recordings held in memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include <platform/File.h>

class RecordingFile {
public:
    enum class Sharing { Exclusive, Readers };

    explicit RecordingFile(platform::FileSystem& fileSystem) : file_(fileSystem) {}

    // The file must exist. Files of 4 GiB and more are refused: positions are 32-bit fields.
    bool openForReading(const std::string& path, Sharing sharing);
    // Creates or empties the file (after locking it); refuses the file `source` has open.
    bool createForWriting(const std::string& path, const RecordingFile* source);
    void close();
    bool isOpen() const { return file_.isOpen(); }

    int64_t size() const { return size_; }
    // Reads up to count bytes at position; returns the bytes read (0 at the end, on an error or
    // for a negative position).
    size_t readAt(int64_t position, void* buffer, size_t count);
    // Appends all count bytes, or fails.
    bool append(const void* buffer, size_t count);

    static constexpr int64_t kMaxSize = int64_t(0xFFFFFFFFu);

private:
    platform::File file_;
    int64_t size_ = 0;
};
