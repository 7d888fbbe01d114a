#pragma once
// One open, locked file of a FileSystem: positional transfers only, so a backend keeps no
// file pointer. Results are byte counts, or a negative errno value.
#include "platform/FileIdentity.h"

#include <cstddef>
#include <cstdint>

namespace platform {

class OpenFile {
public:
    virtual ~OpenFile() = default;

    // One transfer of up to count bytes at position; fewer is allowed, 0 from a read means
    // end of file. EINTR is handled inside.
    virtual int64_t readAt(uint64_t position, void* buffer, size_t count) = 0;
    virtual int64_t writeAt(uint64_t position, const void* buffer, size_t count) = 0;
    virtual int64_t size() = 0;
    // 0 or a positive errno value.
    virtual int truncate(uint64_t size) = 0;
    virtual FileIdentity identity() const = 0;
    // The holes of a sparse file, which read as zeros: the first position at or after position
    // that is not in a hole (the end of the file when only a hole follows), and the first
    // position at or after it that is in one (the end of the file when none). A backend that
    // cannot tell has no holes.
    virtual uint64_t nextData(uint64_t position) { return position; }
    virtual uint64_t nextHole(uint64_t position) {
        const int64_t end = size();
        return end > 0 && uint64_t(end) > position ? uint64_t(end) : position;
    }
};

} // namespace platform
