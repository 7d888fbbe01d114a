/*
 * Keeps files as byte vectors in memory and can imitate short transfers, read errors, a full disk
 * and a crash in the middle of a write. The file system, its open files and its pending saves
 * share one State, whose mutex guards the entries, contents, locks and faults. An open file holds
 * its Node directly, so it goes on with the same bytes after its path is removed or replaced. A
 * save runs from beginSave through writes to file() to commit. After a torn write, opening,
 * reading and writing fail with EIO until recover is called.
 */
#include "platform/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

// One file's bytes and locks, alive as long as an entry or an open file refers to it.
struct MemoryFileSystem::Node {
    std::vector<uint8_t> data;
    uint64_t inode = 0;
    // Open files that took FileShare::Read; takeLock keeps this at 0 while exclusiveLock is set.
    int sharedLocks = 0;
    bool exclusiveLock = false;
};

struct MemoryFileSystem::State {
    mutable std::mutex mutex;
    std::map<std::string, std::shared_ptr<Node>> files;
    MemoryFileFaults faults;
    uint64_t nextInode = 1;
    uint64_t nextTemporary = 1;
    // Counts bytes stored through writeAt, overwrites included; setContents does not add to it.
    uint64_t written = 0;
    bool crashed = false;

    // Bytes the files may still grow by before the disk is full.
    uint64_t room() const {
        if (!faults.capacity) return UINT64_MAX;
        uint64_t stored = 0;
        // Only files that still have a path count; one removed while open takes no room.
        for (const auto& [path, node] : files) stored += node->data.size();
        // setContents ignores the capacity, so more may be stored than fits; the room is then 0
        // instead of wrapping round.
        return *faults.capacity > stored ? *faults.capacity - stored : 0;
    }
};

namespace {

constexpr uint64_t kMemoryDevice = 0x4D454D; // any fixed value; inodes tell files apart
// Tests keep their files small; a position beyond this is refused rather than allocated.
constexpr uint64_t kMaxFileSize = uint64_t(1) << 30;

class MemoryOpenFile final : public OpenFile {
public:
    using State = MemoryFileSystem::State;
    using Node = MemoryFileSystem::Node;

    MemoryOpenFile(std::shared_ptr<State> state, std::shared_ptr<Node> node,
                   FileOpenOptions options)
        : state_(std::move(state)), node_(std::move(node)), options_(options) {}

    // Gives back what takeLock took in open. It locks the state mutex, so an open file must not be
    // destroyed by a thread that holds it.
    ~MemoryOpenFile() override {
        std::lock_guard lock(state_->mutex);
        if (options_.share == FileShare::None) node_->exclusiveLock = false;
        if (options_.share == FileShare::Read) --node_->sharedLocks;
    }

    int64_t readAt(uint64_t position, void* buffer, size_t count) override {
        std::lock_guard lock(state_->mutex);
        if (state_->crashed) return -EIO;
        if (options_.access == FileAccess::Write) return -EBADF;
        const std::vector<uint8_t>& data = node_->data;
        if (position >= data.size()) return 0;
        uint64_t available =
            std::min<uint64_t>({count, data.size() - position, state_->faults.maxBytesPerRead});
        if (const auto failFrom = state_->faults.failReadsFrom) {
            if (position >= *failFrom) return -EIO;
            // A read that reaches the bad spot is cut short before it: with failReadsFrom 100, 50
            // bytes asked for at 80 give at most 20, and the next read at 100 gives -EIO.
            available = std::min(available, *failFrom - position);
        }
        std::memcpy(buffer, data.data() + position, size_t(available));
        return int64_t(available);
    }

    int64_t writeAt(uint64_t position, const void* buffer, size_t count) override {
        std::lock_guard lock(state_->mutex);
        if (state_->crashed) return -EIO;
        if (options_.access == FileAccess::Read) return -EBADF;
        if (count == 0) return 0;
        const MemoryFileFaults& faults = state_->faults;
        uint64_t amount = std::min<uint64_t>(count, faults.maxBytesPerWrite);
        // position is compared first, so the subtraction cannot wrap.
        if (position > kMaxFileSize || amount > kMaxFileSize - position) return -EFBIG;
        bool diskFull = false;
        const uint64_t end = position + amount;
        // Only bytes past the present end need room, a gap included; overwriting works on a full
        // disk.
        const uint64_t growth = end > node_->data.size() ? end - node_->data.size() : 0;
        const uint64_t room = state_->room();
        if (growth > room) {
            // A 10-byte file with room for 4 more gets 8 bytes at position 8: the growth of 6 is 2
            // too many, so 6 bytes are stored and the file ends at 14. When the gap alone is too
            // large, amount drops to 0.
            amount -= std::min(amount, growth - room);
            diskFull = true;
        }
        bool tear = false;
        // tearAfterBytes is a budget across writes to all files. A write that exactly uses it up
        // tears as well.
        if (faults.tearAfterBytes && amount >= *faults.tearAfterBytes) {
            amount = *faults.tearAfterBytes;
            tear = true;
        }
        // Bytes stop where they stop; a position beyond the end leaves a zero-filled gap as
        // a sparse file would.
        if (amount > 0) {
            if (position + amount > node_->data.size())
                node_->data.resize(size_t(position + amount));
            std::memcpy(node_->data.data() + position, buffer, size_t(amount));
        }
        state_->written += amount;
        // amount is at most the budget here, so this cannot wrap. With a budget of 10, a write of
        // 6 leaves 4; a second write of 6 stores 4, returns 4 and crashes the disk.
        if (state_->faults.tearAfterBytes) *state_->faults.tearAfterBytes -= amount;
        if (tear) {
            state_->crashed = true;
            // The fault is spent, so writes after recover do not tear again.
            state_->faults.tearAfterBytes.reset();
            return amount > 0 ? int64_t(amount) : -EIO;
        }
        // When some bytes still fitted, the caller gets the short count, and ENOSPC only from a
        // later write that fits nothing.
        if (diskFull && amount == 0) return -ENOSPC;
        return int64_t(amount);
    }

    int64_t size() override {
        std::lock_guard lock(state_->mutex);
        if (state_->crashed) return -EIO;
        return int64_t(node_->data.size());
    }

    int truncate(uint64_t size) override {
        std::lock_guard lock(state_->mutex);
        // Errors are positive here, while readAt, writeAt and size return them negated.
        if (state_->crashed || state_->faults.failTruncate) return EIO;
        if (options_.access == FileAccess::Read) return EBADF;
        if (size > kMaxFileSize) return EFBIG;
        // Shrinking needs no room; growth is zero-filled by the resize and counts in full.
        if (size > node_->data.size() && size - node_->data.size() > state_->room()) return ENOSPC;
        node_->data.resize(size_t(size));
        return 0;
    }

    FileIdentity identity() const override { return FileIdentity{kMemoryDevice, node_->inode}; }

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<Node> node_;
    FileOpenOptions options_;
};

// Takes the share-mode lock on node; false on a sharing violation.
bool takeLock(MemoryFileSystem::Node& node, FileShare share) {
    switch (share) {
    case FileShare::None:
        // The caller holds the state mutex, so the test and the change are one step.
        if (node.exclusiveLock || node.sharedLocks > 0) return false;
        node.exclusiveLock = true;
        return true;
    case FileShare::Read:
        if (node.exclusiveLock) return false;
        ++node.sharedLocks;
        return true;
    // Neither checks nor leaves a lock, so this open succeeds even beside an exclusive holder.
    case FileShare::All: return true;
    }
    return false;
}

// A streamed save in memory: the temporary file is an entry of its own beside the target
// ("<path>.~N"), and the commit puts its node in the target's place, as a rename does. Both
// count against the capacity meanwhile.
class MemoryPendingSave final : public PendingSave {
public:
    using State = MemoryFileSystem::State;
    using Node = MemoryFileSystem::Node;

    // The file is opened with FileShare::All, so its destructor leaves the node's lock counts
    // alone.
    MemoryPendingSave(std::shared_ptr<State> state, std::string path, std::string temporaryPath,
                      std::shared_ptr<Node> node, std::optional<FileIdentity> target)
        : state_(state), path_(std::move(path)), temporaryPath_(std::move(temporaryPath)),
          file_(std::make_unique<MemoryOpenFile>(state, std::move(node),
                                                 FileOpenOptions{FileAccess::ReadWrite,
                                                                 FileCreation::CreateNew,
                                                                 FileShare::All, 0600})),
          target_(target) {}
    ~MemoryPendingSave() override {
        // Must go before the mutex is taken: the file's destructor locks the same mutex and would
        // deadlock.
        file_.reset();
        // An empty temporaryPath_ marks a save that commit has finished, whether it succeeded or
        // not.
        if (temporaryPath_.empty()) return;
        std::lock_guard lock(state_->mutex);
        state_->files.erase(temporaryPath_);
    }

    // Valid only until commit, which destroys the file.
    OpenFile& file() override { return *file_; }
    std::optional<FileIdentity> targetIdentity() const override { return target_; }

    int commit() override {
        if (temporaryPath_.empty()) return EBADF;
        file_.reset();
        std::lock_guard lock(state_->mutex);
        const auto found = state_->files.find(temporaryPath_);
        int result = EIO;
        // After a crash, or when the temporary entry was removed meanwhile, the target stays as it
        // was and the save fails with EIO.
        if (!state_->crashed && found != state_->files.end()) {
            // The path now leads to the new node and its inode; files open on the old one keep the
            // old bytes.
            state_->files[path_] = found->second;
            result = 0;
        }
        // Done on failure too, so no temporary entry is left behind and a second commit gives
        // EBADF.
        state_->files.erase(temporaryPath_);
        temporaryPath_.clear();
        return result;
    }

private:
    std::shared_ptr<State> state_;
    std::string path_;
    std::string temporaryPath_;
    std::unique_ptr<MemoryOpenFile> file_;
    std::optional<FileIdentity> target_;
};

} // namespace

MemoryFileSystem::MemoryFileSystem() : state_(std::make_shared<State>()) {}

MemoryFileSystem::~MemoryFileSystem() = default;

std::unique_ptr<OpenFile> MemoryFileSystem::open(const std::string& path,
                                                 const FileOpenOptions& options, int& error) {
    std::lock_guard lock(state_->mutex);
    if (state_->crashed) {
        error = EIO;
        return nullptr;
    }
    auto found = state_->files.find(path);
    const bool exists = found != state_->files.end();
    if (!exists && options.creation == FileCreation::OpenExisting) {
        error = ENOENT;
        return nullptr;
    }
    if (exists && options.creation == FileCreation::CreateNew) {
        error = EEXIST;
        return nullptr;
    }
    std::shared_ptr<Node> node;
    if (exists) {
        // The bytes stay even with CreateAlways; open itself does not empty a file.
        node = found->second;
    } else {
        node = std::make_shared<Node>();
        node->inode = state_->nextInode++;
    }
    // Comes before the entry is added, so a refused open changes nothing in files.
    if (!takeLock(*node, options.share)) {
        error = EBUSY;
        return nullptr;
    }
    if (!exists) state_->files.emplace(path, node);
    error = 0;
    return std::make_unique<MemoryOpenFile>(state_, node, options);
}

std::optional<FileIdentity> MemoryFileSystem::identityOf(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->files.find(path);
    if (found == state_->files.end()) return std::nullopt;
    return FileIdentity{kMemoryDevice, found->second->inode};
}

std::unique_ptr<PendingSave> MemoryFileSystem::beginSave(const std::string& path, unsigned,
                                                         int& error) {
    std::lock_guard lock(state_->mutex);
    if (state_->crashed) {
        error = EIO;
        return nullptr;
    }
    std::optional<FileIdentity> target;
    if (const auto found = state_->files.find(path); found != state_->files.end()) {
        // Only an exclusive holder blocks a save. Readers with a shared lock keep their old node
        // when commit swaps it.
        if (found->second->exclusiveLock) {
            error = EBUSY;
            return nullptr;
        }
        target = FileIdentity{kMemoryDevice, found->second->inode};
    }
    std::string temporaryPath;
    do {
        // The number goes up with each try, so a taken name is passed over: "a.txt" tries
        // "a.txt.~1", then "a.txt.~2" and so on.
        temporaryPath = path + ".~" + std::to_string(state_->nextTemporary++);
    } while (state_->files.count(temporaryPath) != 0);
    auto node = std::make_shared<Node>();
    node->inode = state_->nextInode++;
    state_->files.emplace(temporaryPath, node);
    error = 0;
    return std::make_unique<MemoryPendingSave>(state_, path, std::move(temporaryPath),
                                               std::move(node), target);
}

std::vector<std::string> MemoryFileSystem::paths() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> names;
    for (const auto& [path, node] : state_->files) names.push_back(path);
    return names;
}

// Replaces the whole set of faults, but does not end a crash; recover does that.
void MemoryFileSystem::setFaults(const MemoryFileFaults& faults) {
    std::lock_guard lock(state_->mutex);
    state_->faults = faults;
}

bool MemoryFileSystem::crashed() const {
    std::lock_guard lock(state_->mutex);
    return state_->crashed;
}

// Files keep the bytes that got in before the tear, and the other faults stay in force.
void MemoryFileSystem::recover() {
    std::lock_guard lock(state_->mutex);
    state_->crashed = false;
}

// Bypasses locks, capacity, faults and the crashed state. An existing node is reused, so its inode
// stays and open files see the new bytes.
void MemoryFileSystem::setContents(const std::string& path, std::vector<uint8_t> bytes) {
    std::lock_guard lock(state_->mutex);
    auto& node = state_->files[path];
    if (!node) {
        node = std::make_shared<Node>();
        node->inode = state_->nextInode++;
    }
    node->data = std::move(bytes);
}

// Answers with a copy even while crashed, so a torn file can be looked at before recover.
std::optional<std::vector<uint8_t>> MemoryFileSystem::contents(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->files.find(path);
    if (found == state_->files.end()) return std::nullopt;
    return found->second->data;
}

bool MemoryFileSystem::exists(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    return state_->files.count(path) != 0;
}

// Takes away only the name, whatever locks are held; open files go on with their node.
bool MemoryFileSystem::remove(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    return state_->files.erase(path) != 0;
}

uint64_t MemoryFileSystem::bytesWritten() const {
    std::lock_guard lock(state_->mutex);
    return state_->written;
}

} // namespace platform
