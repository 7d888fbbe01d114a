// The real file system behind File: open(2) with O_CLOEXEC, flock for the share mode,
// pread/pwrite so no file pointer is shared.
#include "platform/FileSystem.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

template <typename Call>
auto retryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

FileIdentity identityOfStat(const struct stat& info) {
    return FileIdentity{uint64_t(info.st_dev), uint64_t(info.st_ino)};
}

class PosixOpenFile final : public OpenFile {
public:
    PosixOpenFile(int fd, FileIdentity identity) : fd_(fd), identity_(identity) {}
    ~PosixOpenFile() override { ::close(fd_); } // also drops the flock

    int64_t readAt(uint64_t position, void* buffer, size_t count) override {
        if (position > uint64_t(INT64_MAX)) return -EINVAL;
        const ssize_t n = retryOnInterrupt([&] { return ::pread(fd_, buffer, count, off_t(position)); });
        return n < 0 ? -errno : n;
    }
    int64_t writeAt(uint64_t position, const void* buffer, size_t count) override {
        if (position > uint64_t(INT64_MAX) || count > uint64_t(INT64_MAX) - position) return -EFBIG;
        const ssize_t n = retryOnInterrupt([&] { return ::pwrite(fd_, buffer, count, off_t(position)); });
        return n < 0 ? -errno : n;
    }
    int64_t size() override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return -errno;
        return info.st_size;
    }
    int truncate(uint64_t size) override {
        if (size > uint64_t(INT64_MAX)) return EINVAL;
        return retryOnInterrupt([&] { return ::ftruncate(fd_, off_t(size)); }) == 0 ? 0 : errno;
    }
    FileIdentity identity() const override { return identity_; }

private:
    int fd_;
    FileIdentity identity_;
};

int openFlags(const FileOpenOptions& options) {
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK; // O_NONBLOCK: a FIFO must not hang the open
    switch (options.access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
    }
    switch (options.creation) {
    case FileCreation::OpenExisting: break;
    case FileCreation::CreateAlways: flags |= O_CREAT; break; // emptied by File once locked
    case FileCreation::CreateNew: flags |= O_CREAT | O_EXCL; break;
    }
    return flags;
}

int lockOperation(FileShare share) {
    switch (share) {
    case FileShare::None: return LOCK_EX | LOCK_NB;
    case FileShare::Read: return LOCK_SH | LOCK_NB;
    case FileShare::All: return 0;
    }
    return 0;
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<OpenFile> open(const std::string& path, const FileOpenOptions& options,
                                   int& error) override {
        const int fd = retryOnInterrupt(
            [&] { return ::open(path.c_str(), openFlags(options), mode_t(options.createMode & 07777)); });
        if (fd < 0) {
            error = errno;
            return nullptr;
        }
        error = prepare(fd, options);
        if (error != 0) {
            ::close(fd);
            return nullptr;
        }
        struct stat info {};
        ::fstat(fd, &info);
        return std::make_unique<PosixOpenFile>(fd, identityOfStat(info));
    }

    std::optional<FileIdentity> identityOf(const std::string& path) override {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return identityOfStat(info);
    }

private:
    // Checks the file is a regular one, takes the share-mode lock and makes I/O blocking.
    static int prepare(int fd, const FileOpenOptions& options) {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return errno;
        if (S_ISDIR(info.st_mode)) return EISDIR;
        if (!S_ISREG(info.st_mode)) return EINVAL;
        const int lock = lockOperation(options.share);
        if (lock != 0 && retryOnInterrupt([&] { return ::flock(fd, lock); }) != 0)
            return errno == EWOULDBLOCK ? EBUSY : errno;
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
        return 0;
    }
};

} // namespace

FileSystem& FileSystem::posix() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

} // namespace platform
