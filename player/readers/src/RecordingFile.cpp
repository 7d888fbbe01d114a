#include "RecordingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool lockOrClose(int fd, int operation) {
    if (flock(fd, operation | LOCK_NB) == 0) return true;
    ::close(fd);
    return false;
}

} // namespace

bool RecordingFile::openForReading(const std::string& path, Sharing sharing) {
    close();
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxSize) {
        ::close(fd);
        return false;
    }
    if (!lockOrClose(fd, sharing == Sharing::Exclusive ? LOCK_EX : LOCK_SH)) return false;
    fd_ = fd;
    size_ = st.st_size;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return true;
}

bool RecordingFile::createForWriting(const std::string& path, const RecordingFile* source) {
    close();
    if (path.empty()) return false;
    struct stat existing{};
    if (source && source->isOpen() && ::stat(path.c_str(), &existing) == 0 &&
        uint64_t(existing.st_dev) == source->device_ && uint64_t(existing.st_ino) == source->inode_)
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (!lockOrClose(fd, LOCK_EX)) return false;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = 0;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return true;
}

void RecordingFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

size_t RecordingFile::readAt(int64_t position, void* buffer, size_t count) {
    if (fd_ < 0 || position < 0) return 0;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, count - done, position + int64_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

bool RecordingFile::append(const void* buffer, size_t count) {
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, count - done, size_ + int64_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    size_ += int64_t(done);
    return done == count;
}
