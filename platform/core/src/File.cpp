/*
 * Offers one read and write position over either an opened file or a pending save. open() fills
 * file_, beginSave() fills save_, and io_ points into whichever is active or is null when nothing
 * is open. A save must end with commitSave(); close() and the destructor drop it uncommitted.
 * Failures leave an errno value in lastError_, which lastErrorText() words together with path_.
 */
#include "platform/File.h"

#include "platform/FileErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {
namespace {
// The first position that a signed 64-bit offset cannot hold.
constexpr uint64_t kFirstRefusedPosition = uint64_t(1) << 63;
}

File::File() : fileSystem_(&FileSystem::posix()) {}

File::File(FileSystem& fileSystem) : fileSystem_(&fileSystem) {}

File::~File() { close(); }

bool File::fail(int error) {
    lastError_ = error;
    return false;
}

bool File::open(const std::string& path, const FileOpenOptions& options) {
    return open(path, options, {});
}

bool File::open(const std::string& path, const FileOpenOptions& options,
                std::span<const FileIdentity> refused) {
    // The old file is closed first, so it is gone even when the new open fails. path_ is set
    // before any failure because the error text needs it.
    close();
    path_ = path;
    lastWasSave_ = false;
    int error = 0;
    std::unique_ptr<OpenFile> opened = fileSystem_->open(path, options, error);
    if (!opened) return fail(error);
    // The test compares the identity of the file actually opened, not its path. On a match the new
    // handle is dropped at the return and nothing stays open.
    if (std::find(refused.begin(), refused.end(), opened->identity()) != refused.end())
        return fail(EBUSY);
    // CREATE_ALWAYS empties the file only now that it is ours, so a file someone else holds
    // is refused without being touched.
    if (options.creation == FileCreation::CreateAlways) {
        const int truncateError = opened->truncate(0);
        if (truncateError != 0) return fail(truncateError);
    }
    // Members are set after the last step that can fail, so a failed open leaves the object
    // closed.
    file_ = std::move(opened);
    io_ = file_.get();
    position_ = 0;
    lastError_ = 0;
    return true;
}

bool File::beginSave(const std::string& path, unsigned createMode,
                     std::span<const FileIdentity> refused) {
    close();
    path_ = path;
    lastWasSave_ = true;
    // Cleared here so that a failure before the commit does not repeat the verdict of an earlier
    // save.
    damaged_ = false;
    int error = 0;
    std::unique_ptr<PendingSave> save = fileSystem_->beginSave(path, createMode, error);
    if (!save) return fail(error);
    // When the save has no target identity there is nothing to compare, and the check is skipped.
    const std::optional<FileIdentity> target = save->targetIdentity();
    if (target && std::find(refused.begin(), refused.end(), *target) != refused.end())
        return fail(EBUSY);
    save_ = std::move(save);
    io_ = &save_->file();
    position_ = 0;
    lastError_ = 0;
    return true;
}

bool File::commitSave() {
    if (!save_) return fail(EBADF);
    // io_ points into save_, so it is cleared before save_ goes.
    io_ = nullptr;
    const int error = save_->commit();
    // Asked before the reset below destroys the object that knows the answer. The save ends here
    // whether or not the commit worked, so a retry needs a new beginSave().
    damaged_ = save_->damaged();
    save_.reset();
    position_ = 0;
    if (error != 0) return fail(error);
    lastError_ = 0;
    return true;
}

void File::close() {
    io_ = nullptr;
    file_.reset();
    save_.reset();
    position_ = 0;
}

std::string File::lastErrorText() const {
    std::string text = describeFileError(path_, lastError_);
    // The note on the old file's state is added after a failed save, and just when something
    // exists at the path now.
    if (lastWasSave_ && lastError_ != 0 && fileSystem_->identityOf(path_))
        text += damaged_ ? "\nThe file could not be put back as it was."
                         : "\nThe file was left as it was.";
    return text;
}

bool File::seek(uint64_t position) {
    if (!io_) return fail(EBADF);
    // Seeking past the end of the file is not checked here.
    if (position >= kFirstRefusedPosition) return fail(EINVAL);
    position_ = position;
    lastError_ = 0;
    return true;
}

std::optional<uint64_t> File::size() {
    if (!io_) {
        fail(EBADF);
        return std::nullopt;
    }
    const int64_t result = io_->size();
    // Negative results from io_ are errno values with the sign turned, here and in read() and
    // write().
    if (result < 0) {
        fail(int(-result));
        return std::nullopt;
    }
    lastError_ = 0;
    return uint64_t(result);
}

bool File::read(void* buffer, uint32_t count, uint32_t* done) {
    if (done) *done = 0;
    if (!io_) return fail(EBADF);
    uint32_t total = 0;
    // One readAt() may bring fewer bytes than asked, so the loop goes on until count or end of
    // file. Asking for 100 bytes with 60 left returns true with *done at 60, so callers must
    // compare the count.
    while (total < count) {
        const int64_t n =
            io_->readAt(position_, static_cast<uint8_t*>(buffer) + total, count - total);
        // After an error partway, position_ and *done still cover the bytes that did arrive.
        if (n < 0) return fail(int(-n));
        if (n == 0) break; // end of file
        total += uint32_t(n);
        position_ += uint64_t(n);
        if (done) *done = total;
    }
    lastError_ = 0;
    return true;
}

// Unlike read(), a true result means that all count bytes were taken; on failure *done tells how
// many were.
bool File::write(const void* buffer, uint32_t count, uint32_t* done) {
    if (done) *done = 0;
    if (!io_) return fail(EBADF);
    uint32_t total = 0;
    while (total < count) {
        const int64_t n =
            io_->writeAt(position_, static_cast<const uint8_t*>(buffer) + total, count - total);
        if (n < 0) return fail(int(-n));
        if (n == 0) return fail(EIO); // a device that takes nothing would loop for ever
        total += uint32_t(n);
        position_ += uint64_t(n);
        if (done) *done = total;
    }
    lastError_ = 0;
    return true;
}

bool File::setEndOfFile() {
    if (!io_) return fail(EBADF);
    // The length becomes the current position, so seek() comes first. The position itself does not
    // move.
    const int error = io_->truncate(position_);
    if (error != 0) return fail(error);
    lastError_ = 0;
    return true;
}

uint64_t File::nextData(uint64_t position) const {
    // With nothing open the answer is the position asked about.
    return io_ ? io_->nextData(position) : position;
}

uint64_t File::nextHole(uint64_t position) const {
    return io_ ? io_->nextHole(position) : position;
}

std::optional<FileIdentity> File::identity() const {
    if (!io_) return std::nullopt;
    return io_->identity();
}

} // namespace platform
