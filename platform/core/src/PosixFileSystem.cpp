// The real file system behind File: open(2) with O_CLOEXEC, flock for the share mode,
// pread/pwrite so no file pointer is shared.
#include "platform/FileSystem.h"

#include "SavePolicy.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Repeats a system call that a signal broke off. call must return a negative value on failure and
// leave the reason in errno, which the caller can still read afterwards.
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

// Owns the descriptor from construction on. The identity is the one found at opening, so a later
// rename does not change it.
class PosixOpenFile final : public OpenFile {
public:
    PosixOpenFile(int fd, FileIdentity identity) : fd_(fd), identity_(identity) {}
    ~PosixOpenFile() override { ::close(fd_); } // also drops the flock

    int64_t readAt(uint64_t position, void* buffer, size_t count) override {
        // A larger position would turn negative as an off_t.
        if (position > uint64_t(INT64_MAX)) return -EINVAL;
        // May return fewer bytes than asked for, and 0 at the end of the file; the caller has to
        // loop.
        const ssize_t n =
            retryOnInterrupt([&] { return ::pread(fd_, buffer, count, off_t(position)); });
        return n < 0 ? -errno : n;
    }
    int64_t writeAt(uint64_t position, const void* buffer, size_t count) override {
        // Checks the end of the write by subtraction, as position + count could wrap.
        if (position > uint64_t(INT64_MAX) || count > uint64_t(INT64_MAX) - position) return -EFBIG;
        const ssize_t n =
            retryOnInterrupt([&] { return ::pwrite(fd_, buffer, count, off_t(position)); });
        return n < 0 ? -errno : n;
    }
    int64_t size() override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return -errno;
        return info.st_size;
    }
    int truncate(uint64_t size) override {
        if (size > uint64_t(INT64_MAX)) return EINVAL;
        // Errors are positive here, unlike the negated ones of readAt, writeAt and size.
        return retryOnInterrupt([&] { return ::ftruncate(fd_, off_t(size)); }) == 0 ? 0 : errno;
    }
    FileIdentity identity() const override { return identity_; }
    uint64_t nextData(uint64_t position) override {
        // When the file system cannot tell, position itself counts as data, so a caller reads on
        // instead of skipping bytes.
        return seekFrom(position, SEEK_DATA).value_or(position);
    }
    uint64_t nextHole(uint64_t position) override {
        return seekFrom(position, SEEK_HOLE).value_or(OpenFile::nextHole(position));
    }
    int fd() const { return fd_; }

private:
    // lseek only asks: pread and pwrite do not use the file position. ENXIO is the end of the
    // file (or a hole up to it); nothing when the file system cannot tell.
    std::optional<uint64_t> seekFrom(uint64_t position, int whence) {
        if (position > uint64_t(INT64_MAX)) return std::nullopt;
        const off_t at = ::lseek(fd_, off_t(position), whence);
        // The answer never lies before the position asked about.
        if (at >= 0) return std::max(uint64_t(at), position);
        if (errno != ENXIO) return std::nullopt;
        const int64_t end = size();
        if (end < 0) return std::nullopt;
        // In a 100-byte file that ends in a hole from 60, asking for data at 80 gives 100; asking
        // at 150, past the end, gives 150.
        return std::max(uint64_t(end), position);
    }

    int fd_;
    FileIdentity identity_;
};

// Where the temporary file of an in-place save goes when the target's folder cannot be
// written: it is copied into the target, so any file system will do.
std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is the name.
std::string baseNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Someone holds the file with the exclusive share lock (a recording being written).
bool heldExclusively(const std::string& path) {
    // O_NONBLOCK keeps a FIFO from hanging the open.
    const int fd = retryOnInterrupt([&] {
        return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    });
    // A file that cannot be opened counts as not held.
    if (fd < 0) return false;
    // A shared lock is refused only while someone has the exclusive one, so readers do not count.
    // If it is granted, the close below gives it back.
    const bool held = retryOnInterrupt([&] { return ::flock(fd, LOCK_SH | LOCK_NB); }) != 0 &&
                      errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Collects the new contents in a temporary file. commit then either copies them into the open
// target or renames the file over it, as plan_.inPlace says. Destroying the object without a
// commit removes the temporary file.
class PosixPendingSave final : public PendingSave {
public:
    PosixPendingSave(savepolicy::Plan plan, std::unique_ptr<PosixOpenFile> temporary,
                     std::string temporaryPath, int targetFd)
        : plan_(std::move(plan)), temporary_(std::move(temporary)),
          temporaryPath_(std::move(temporaryPath)), targetFd_(targetFd) {}
    ~PosixPendingSave() override { finish(); }

    OpenFile& file() override { return *temporary_; }
    std::optional<FileIdentity> targetIdentity() const override {
        if (!plan_.exists) return std::nullopt;
        // Describes the target as it was when the plan was made, so it still names the old file
        // after a rename.
        return identityOfStat(plan_.info);
    }
    bool damaged() const override { return damaged_; }

    int commit() override {
        // finish resets temporary_, so a second commit ends here.
        if (!temporary_) return EBADF;
        const int fd = temporary_->fd();
        int result = 0;
        if (plan_.inPlace) {
            struct stat info {};
            // The length to copy is what the caller has written to the temporary file by now.
            result = ::fstat(fd, &info) == 0 ? 0 : errno;
            if (result == 0)
                result = savepolicy::writeInPlace(
                    targetFd_, uint64_t(info.st_size),
                    [this](uint64_t position, void* buffer, size_t count) {
                        return temporary_->readAt(position, buffer, count);
                    },
                    damaged_);
        } else {
            result = savepolicy::finishTemporary(fd, plan_, std::nullopt); // a new file: as created
            // Runs only when the temporary file was finished without error; until then the
            // target's name still leads to the old file.
            if (result == 0) result = savepolicy::renameOver(temporaryPath_, plan_);
            if (result == 0) temporaryPath_.clear(); // it is the target now
        }
        // Runs on failure too: the temporary file is removed and the target closed, so a failed
        // commit cannot be tried again.
        finish();
        return result;
    }

private:
    // Closes both files and removes the temporary one, if it is still there.
    void finish() {
        // Each step leaves its member empty, so the destructor's call after a commit does nothing
        // more.
        temporary_.reset();
        // Still set here when the save was in place, failed or was given up; a successful rename
        // has cleared it.
        if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
        if (targetFd_ >= 0) ::close(targetFd_);
        targetFd_ = -1;
    }

    savepolicy::Plan plan_;
    std::unique_ptr<PosixOpenFile> temporary_;
    std::string temporaryPath_;
    int targetFd_;
    // Set through the reference given to writeInPlace and kept after finish, so that damaged() can
    // be asked after the commit.
    bool damaged_ = false;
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
    // O_TRUNC is left out because it would empty the file before flock could refuse the open.
    case FileCreation::CreateAlways: flags |= O_CREAT; break; // emptied by File once locked
    case FileCreation::CreateNew: flags |= O_CREAT | O_EXCL; break;
    }
    return flags;
}

// LOCK_NB makes a conflict fail at once instead of waiting for the other holder. 0 stands for no
// lock, and prepare then skips flock.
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
        const int fd = retryOnInterrupt([&] {
            // The mode matters only when the file is created, and the process umask still applies
            // to it.
            return ::open(path.c_str(), openFlags(options), mode_t(options.createMode & 07777));
        });
        if (fd < 0) {
            error = errno;
            return nullptr;
        }
        // Until a PosixOpenFile takes it over, the descriptor belongs to this method, so a failure
        // has to close it.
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
        // Follows symlinks, so a link and its target give the same identity.
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return identityOfStat(info);
    }

    std::unique_ptr<PendingSave> beginSave(const std::string& path, unsigned createMode,
                                           int& error) override {
        savepolicy::Plan plan;
        error = savepolicy::makePlan(path, plan, nullptr);
        if (error != 0) return nullptr;
        // Stays -1 unless the save is in place; finish closes only a real descriptor.
        int targetFd = -1;
        if (plan.inPlace) {
            targetFd = savepolicy::openInPlaceTarget(plan); // held, locked, until the commit
            if (targetFd < 0) {
                // openInPlaceTarget returns a descriptor or a negated error code, as
                // createTemporary does below.
                error = -targetFd;
                return nullptr;
            }
        } else if (plan.exists && heldExclusively(plan.target)) {
            // flock does not stop a rename, so a file held exclusively has to be asked about and
            // refused here.
            error = EBUSY;
            return nullptr;
        }
        // A rename works only within one file system, so the temporary file goes beside the
        // target. Only a save that copies in place may use another folder.
        const std::string folder = plan.inPlace && !plan.folderWritable
                                       ? temporaryFolder()
                                       : savepolicy::folderOf(plan.target);
        std::string temporaryPath;
        const int fd = savepolicy::createTemporary(folder, baseNameOf(plan.target),
                                                   mode_t(createMode & 07777), temporaryPath);
        if (fd < 0) {
            error = -fd;
            // No PosixPendingSave owns the target yet, so it is closed here, which also drops its
            // lock.
            if (targetFd >= 0) ::close(targetFd);
            return nullptr;
        }
        struct stat info {};
        ::fstat(fd, &info);
        // From here on the returned object owns both descriptors and the temporary name.
        return std::make_unique<PosixPendingSave>(
            std::move(plan), std::make_unique<PosixOpenFile>(fd, identityOfStat(info)),
            std::move(temporaryPath), targetFd);
    }

private:
    // Checks the file is a regular one, takes the share-mode lock and makes I/O blocking.
    static int prepare(int fd, const FileOpenOptions& options) {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return errno;
        // Opening a directory for reading succeeds, so it has to be refused here.
        if (S_ISDIR(info.st_mode)) return EISDIR;
        // Turns away FIFOs, sockets and devices, which have no contents to address by position.
        if (!S_ISREG(info.st_mode)) return EINVAL;
        const int lock = lockOperation(options.share);
        // A lock held by someone else shows up as EWOULDBLOCK and is reported as EBUSY, the code
        // MemoryFileSystem gives too.
        if (lock != 0 && retryOnInterrupt([&] { return ::flock(fd, lock); }) != 0)
            return errno == EWOULDBLOCK ? EBUSY : errno;
        // O_NONBLOCK was wanted only for the open. The flags are read first so that clearing it
        // leaves the others as they are.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
        return 0;
    }
};

} // namespace

FileSystem& FileSystem::posix() {
    // Built on the first call and shared by all callers; it has no fields, so they have no state
    // in common.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

} // namespace platform
