#pragma once
// Opening a whole file for reading, as every program opens the files it reads (device lists,
// channel tables, setting files, skin files): through File, so what is not a regular file (a
// folder, FIFO, socket or device) is refused at once and nothing blocks; the shared share lock
// is taken, so a file being saved in place is read whole, old or new.
#include "platform/FileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// largest must be below 4 GiB. 0 and the bytes, or an errno value (EFBIG: larger than largest;
// EINVAL: not a regular file;
// EISDIR: a folder) with error (when given) "<path>: <reason>".
int ReadWholeFile(const std::string& path, uint64_t largest, std::vector<uint8_t>& bytes,
                  std::string* error = nullptr, FileSystem& fileSystem = FileSystem::posix());

} // namespace platform
