#pragma once
// Faults a MemoryFileSystem injects, so tests of file formats can see what their code does
// when the disk misbehaves.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace platform {

struct MemoryFileFaults {
    // Short transfers: one call moves at most this many bytes.
    size_t maxBytesPerWrite = std::numeric_limits<size_t>::max();
    size_t maxBytesPerRead = std::numeric_limits<size_t>::max();
    // Disk full: all files together may hold this many bytes; a write that would grow them
    // beyond it stores what fits and then fails with ENOSPC.
    std::optional<uint64_t> capacity;
    // Power loss: after this many more bytes are written, the write in progress stops there
    // (a torn write) and every later call fails with EIO until recover(); the contents stay
    // as they were at that moment.
    std::optional<uint64_t> tearAfterBytes;
    // Reads of any byte at or beyond this position fail with EIO (bytes before it still arrive).
    std::optional<uint64_t> failReadsFrom;
    // SetEndOfFile fails with EIO.
    bool failTruncate = false;
};

} // namespace platform
