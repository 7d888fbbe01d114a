#pragma once
// Which file an open file or a path really is (device and inode), for the same-file test.
#include <cstdint>

namespace platform {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace platform
