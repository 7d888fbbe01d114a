/*
 * Loads and saves the channel table as one raw image of fixed size. Loading checks type and size,
 * reads into a local copy and changes the table only once the whole image is there; saving hands
 * the table's bytes to ReplaceFileSafely.
 */
#include "recorder/ChannelTableFile.h"

#include "platform/ReplaceFileSafely.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recorder {
namespace {

// Owns one descriptor and closes it on each return path; copying is disabled because two owners
// would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    bool close() {
        int fd = fd_;
        // Cleared before closing, so the destructor does nothing after an explicit close.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// read may deliver less than asked, so it loops until count bytes are in. An interrupted call is
// repeated; end of file before count is a failure.
bool readAll(int fd, uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd, out + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

} // namespace

bool loadChannelTableImage(ChannelTable& table, std::span<const uint8_t> image) {
    if (image.size() != kChannelTableSize) return false;
    std::memcpy(table.bytes().data(), image.data(), image.size());
    return true;
}

TableLoadResult loadChannelTableFile(ChannelTable& table, const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // Whatever made open fail, lacking permission included, is reported as Missing.
    if (!file.valid()) return TableLoadResult::Missing;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return TableLoadResult::ReadError;
    if (!S_ISREG(info.st_mode) || info.st_size != off_t(kChannelTableSize))
        return TableLoadResult::WrongSize;
    // Read into a copy first: a short read must leave the table as it was.
    std::array<uint8_t, kChannelTableSize> image;
    if (!readAll(file.get(), image.data(), image.size())) return TableLoadResult::ReadError;
    uint8_t extra;
    if (::read(file.get(), &extra, 1) != 0) return TableLoadResult::WrongSize; // grew meanwhile
    // The result needs no check: the array has exactly the size the function asks for.
    loadChannelTableImage(table, image);
    return TableLoadResult::Loaded;
}

bool saveChannelTableFile(const ChannelTable& table, const std::string& path) {
    // The table holds passwords: a new file is readable by its owner only.
    return platform::ReplaceFileSafely(path, table.bytes(), platform::kPrivateFileMode);
}

} // namespace recorder
