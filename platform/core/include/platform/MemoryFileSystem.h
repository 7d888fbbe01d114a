#pragma once
// A FileSystem held in memory for tests: the same share-mode locking as the real one, plus
// the faults of MemoryFileFaults. Paths are plain keys; folders, links, owners and permissions
// are not modelled, so a streamed save always takes the temporary file and the rename.
#include "platform/FileSystem.h"
#include "platform/MemoryFileFaults.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem();
    ~MemoryFileSystem() override;

    std::unique_ptr<OpenFile> open(const std::string& path, const FileOpenOptions& options,
                                   int& error) override;
    std::optional<FileIdentity> identityOf(const std::string& path) override;
    std::unique_ptr<PendingSave> beginSave(const std::string& path, unsigned createMode,
                                           int& error) override;

    void setFaults(const MemoryFileFaults& faults);
    // Whether a torn write has "cut the power"; recover() lets calls succeed again.
    bool crashed() const;
    void recover();

    void setContents(const std::string& path, std::vector<uint8_t> bytes);
    std::optional<std::vector<uint8_t>> contents(const std::string& path) const;
    bool exists(const std::string& path) const;
    bool remove(const std::string& path);
    // Every file held, temporary files of saves in progress too, in order.
    std::vector<std::string> paths() const;
    // Bytes written through open files since construction.
    uint64_t bytesWritten() const;

    struct Node;
    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace platform
