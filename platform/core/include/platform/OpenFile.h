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
};

} // namespace platform
