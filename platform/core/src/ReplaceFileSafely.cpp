#include "platform/ReplaceFileSafely.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit (ELOOP)

void setError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

void setSystemError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool readLink(const std::string& path, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        if (size_t(length) < buffer.size()) {
            buffer.resize(size_t(length));
            target = std::move(buffer);
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The rename is made durable too; a folder that cannot be flushed is no reason to fail.
void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string ResolveSaveTarget(const std::string& path, std::string* error) {
    std::string current = path;
    for (int hop = 0; hop <= kMostLinksFollowed; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) return current;  // a new file (or the end of a dangling link)
            setSystemError(error, "cannot look at " + current);
            return {};
        }
        if (S_ISREG(info.st_mode)) return current;
        if (!S_ISLNK(info.st_mode)) {
            setError(error, current + " is not a regular file");
            return {};
        }
        std::string target;
        if (!readLink(current, target)) {
            setSystemError(error, "cannot read the link " + current);
            return {};
        }
        current = target.starts_with('/') ? target : folderOf(current) + "/" + target;
    }
    setError(error, path + ": too many levels of symbolic links");
    return {};
}

bool ReplaceFileSafely(const std::string& path, std::span<const uint8_t> bytes, mode_t newFileMode,
                       std::string* error) {
    const std::string target = ResolveSaveTarget(path, error);
    if (target.empty()) return false;
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode;

    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // created with mode 0600
    if (fd < 0) {
        setSystemError(error, "cannot create a file beside " + target);
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    if (!ok) setSystemError(error, "cannot write " + target);
    if (::close(fd) != 0 && ok) {
        setSystemError(error, "cannot write " + target);
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        setSystemError(error, "cannot replace " + target);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    flushFolder(folderOf(target));
    return true;
}

bool ReplaceFileSafely(const std::string& path, std::string_view text, mode_t newFileMode, std::string* error) {
    return ReplaceFileSafely(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                             newFileMode, error);
}

} // namespace platform
