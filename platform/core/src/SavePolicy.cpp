#include "SavePolicy.h"

#include "platform/FileErrors.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <new>
#include <random>
#include <vector>

namespace platform::savepolicy {
namespace {

constexpr int kMostLinksFollowed = 40; // as the kernel's own limit (ELOOP)
constexpr size_t kCopyChunk = size_t(1) << 20;
constexpr int kLockTries = 200;
constexpr useconds_t kLockWaitMicroseconds = 1000;

template <typename Call>
auto retryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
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

bool isRoot() { return ::geteuid() == 0; }

bool inOurGroups(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 &&
           std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// A new file made by this process can be given the old file's owner and group.
bool ownerRestorable(const struct stat& info) {
    if (isRoot()) return true;
    return info.st_uid == ::geteuid() && inOurGroups(info.st_gid);
}

// 0, or why the user may not write the existing file. Root passes every permission check, so
// for root a file without any write bit (mode 444) counts as write-protected.
int mayWrite(const std::string& target, const struct stat& info) {
    if (isRoot() && (info.st_mode & 0222) == 0) return EACCES;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int readAllAt(int fd, uint8_t* out, size_t size, uint64_t position) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = retryOnInterrupt(
            [&] { return ::pread(fd, out + done, size - done, off_t(position + done)); });
        if (n < 0) return errno;
        if (n == 0) return EIO; // shrank meanwhile
        done += size_t(n);
    }
    return 0;
}

// The exclusive share lock, waited for a little: readers hold theirs for the moment a read takes.
int lockExclusively(int fd) {
    for (int tries = 0;; ++tries) {
        if (retryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) return 0;
        if (errno != EWOULDBLOCK) return errno;
        if (tries == kLockTries) return EBUSY;
        ::usleep(kLockWaitMicroseconds);
    }
}

void flushFolder(const std::string& folder) {
    // The rename is made durable too; a folder that cannot be flushed is no reason to fail.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int makePlan(const std::string& path, Plan& plan, std::string* error) {
    plan = Plan{};
    std::string current = path;
    int result = ELOOP;
    for (int hop = 0; hop <= kMostLinksFollowed; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            result = errno == ENOENT ? 0 : errno; // ENOENT: a new file (or a dangling link's end)
            break;
        }
        if (S_ISREG(info.st_mode)) {
            plan.exists = true;
            plan.info = info;
            result = 0;
            break;
        }
        if (S_ISDIR(info.st_mode)) {
            result = EISDIR;
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            result = EINVAL;
            break;
        }
        std::string target;
        if (!readLink(current, target)) {
            result = errno;
            break;
        }
        current = target.starts_with('/') ? target : folderOf(current) + "/" + target;
    }
    plan.target = current;
    if (result == 0 && plan.exists) result = mayWrite(plan.target, plan.info);
    if (result != 0) {
        if (error) *error = failureText(plan, result);
        return result;
    }
    plan.folderWritable =
        ::faccessat(AT_FDCWD, folderOf(plan.target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    plan.inPlace = plan.exists &&
                   (plan.info.st_nlink > 1 || !ownerRestorable(plan.info) || !plan.folderWritable);
    // Refused before anything is written, not after a whole export.
    if (plan.inPlace && uint64_t(plan.info.st_size) > kLargestInPlaceFile) {
        if (error) *error = failureText(plan, EFBIG);
        return EFBIG;
    }
    return 0;
}

int openInPlaceTarget(const Plan& plan) {
    const int fd = retryOnInterrupt([&] {
        return ::open(plan.target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    });
    if (fd < 0) return errno == ELOOP ? -EBUSY : -errno; // ELOOP: a link was put in its place
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode) || info.st_dev != plan.info.st_dev ||
             info.st_ino != plan.info.st_ino)
        error = EBUSY; // another file took its place meanwhile
    else
        error = lockExclusively(fd);
    if (error == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error != 0) {
        ::close(fd);
        return -error;
    }
    return fd;
}

int writeAllAt(int fd, const void* data, size_t size, uint64_t position) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = retryOnInterrupt(
            [&] { return ::pwrite(fd, bytes + done, size - done, off_t(position + done)); });
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += size_t(n);
    }
    return 0;
}

int writeInPlace(int fd, uint64_t newSize, const ContentReader& readNew, bool& damaged) {
    damaged = false;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    const uint64_t oldSize = uint64_t(info.st_size);
    if (oldSize > kLargestInPlaceFile || newSize > uint64_t(INT64_MAX)) return EFBIG;
    std::vector<uint8_t> old;
    try {
        old.resize(size_t(oldSize));
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    if (const int error = readAllAt(fd, old.data(), old.size(), 0)) return error;
    // Room for the new size first, so a full disk fails before an old byte changed. Space
    // reserved beyond the end stays beyond it; cutting the file back at its own size returns it.
    if (newSize > oldSize && retryOnInterrupt([&] {
                                 return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(newSize));
                             }) != 0) {
        const int error = errno;
        if (error != EOPNOTSUPP && error != ENOSYS && error != EINVAL) {
            (void)::ftruncate(fd, off_t(oldSize));
            return error;
        }
    }
    int error = 0;
    std::vector<uint8_t> chunk(
        size_t(std::min<uint64_t>(std::max<uint64_t>(newSize, 1), kCopyChunk)));
    for (uint64_t position = 0; error == 0 && position < newSize;) {
        const size_t want = size_t(std::min<uint64_t>(chunk.size(), newSize - position));
        const int64_t got = readNew(position, chunk.data(), want);
        if (got <= 0) {
            error = got < 0 ? int(-got) : EIO;
            break;
        }
        error = writeAllAt(fd, chunk.data(), size_t(got), position);
        position += uint64_t(got);
    }
    if (error == 0 && retryOnInterrupt([&] { return ::ftruncate(fd, off_t(newSize)); }) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0) return 0;
    // Put the old bytes back where they were: that needs no more room than the file had.
    damaged = writeAllAt(fd, old.data(), old.size(), 0) != 0 ||
              retryOnInterrupt([&] { return ::ftruncate(fd, off_t(oldSize)); }) != 0 ||
              ::fsync(fd) != 0;
    return error;
}

int createTemporary(const std::string& folder, const std::string& baseName, mode_t mode,
                    std::string& temporaryPath) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> counter{0};
    std::mt19937_64 random(std::random_device{}() ^ (uint64_t(::getpid()) << 32) ^
                           counter.fetch_add(1));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, 'X');
        for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
        temporaryPath = folder + "/" + baseName + "." + suffix;
        const int fd = retryOnInterrupt([&] {
            return ::open(temporaryPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode & 07777);
        });
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -errno;
    }
    return -EEXIST;
}

int finishTemporary(int fd, const Plan& plan, std::optional<mode_t> newFileMode) {
    std::optional<mode_t> mode = newFileMode;
    if (plan.exists) {
        mode = plan.info.st_mode & 07777;
        // Owner and group where permitted (the plan wrote in place where they are not); a file
        // system that keeps no owners is no reason to fail. Before the mode: chown clears the
        // set-id bits.
        if (isRoot())
            (void)::fchown(fd, plan.info.st_uid, plan.info.st_gid);
        else if (plan.info.st_gid != ::getegid())
            (void)::fchown(fd, uid_t(-1), plan.info.st_gid);
    }
    if (mode && ::fchmod(fd, *mode & 07777) != 0) return errno;
    if (::fsync(fd) != 0) return errno;
    return 0;
}

int renameOver(const std::string& temporaryPath, const Plan& plan) {
    if (::rename(temporaryPath.c_str(), plan.target.c_str()) != 0) return errno;
    flushFolder(folderOf(plan.target));
    return 0;
}

std::string failureText(const Plan& plan, int error, bool damaged) {
    std::string text = describeFileError(plan.target, error);
    if (plan.exists)
        text += damaged ? "\nThe file could not be put back as it was."
                        : "\nThe file was left as it was.";
    return text;
}

} // namespace platform::savepolicy
