#include "recorder/ChannelTableFile.h"

#include "platform/ReadWholeFile.h"
#include "platform/ReplaceFileSafely.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace recorder {

bool loadChannelTableImage(ChannelTable& table, std::span<const uint8_t> image) {
    if (image.size() != kChannelTableSize) return false;
    std::memcpy(table.bytes().data(), image.data(), image.size());
    return true;
}

TableLoadResult loadChannelTableFile(ChannelTable& table, const std::string& path) {
    // Through the platform's open: a FIFO or device named so is refused at once, never waited
    // on. Read into a copy first: a short read must leave the table as it was.
    std::vector<uint8_t> image;
    switch (platform::ReadWholeFile(path, kChannelTableSize, image)) {
    case 0: break;
    case EFBIG:
    case EINVAL:
    case EISDIR: return TableLoadResult::WrongSize;
    case EIO: return TableLoadResult::ReadError;
    default: return TableLoadResult::Missing;
    }
    if (!loadChannelTableImage(table, image)) return TableLoadResult::WrongSize;
    return TableLoadResult::Loaded;
}

bool saveChannelTableFile(const ChannelTable& table, const std::string& path, std::string* error) {
    // The table holds passwords: a new file is readable by its owner only.
    return platform::ReplaceFileSafely(path, table.bytes(), platform::kPrivateFileMode, error);
}

} // namespace recorder
