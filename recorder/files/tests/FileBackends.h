/*
 * Gives a test one interface over two kinds of storage, chosen once by the BackendKind passed at
 * construction. A test hands fileSystem() to the code it exercises, names its files through
 * path(), and uses setBytes(), bytes() and exists() to prepare and inspect them without going
 * through that code. In the Memory case fileSystem() returns a member of this object, so nothing
 * may use that reference after the Backend is gone.
 */
#pragma once
// The two disks the recording files run on in tests: real files in a fresh temporary folder,
// and the in-memory file system that injects faults.
#include "platform/FileSystem.h"
#include "platform/MemoryFileSystem.h"

#include <testsupport/TempDir.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace recorder::test {

enum class BackendKind { Disk, Memory };

inline std::string backendName(BackendKind kind) {
    return kind == BackendKind::Disk ? "Disk" : "Memory";
}

class Backend {
public:
    explicit Backend(BackendKind kind) : kind_(kind) {
        if (kind_ == BackendKind::Disk) folder_ = std::make_unique<testsupport::TempDir>();
    }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    platform::FileSystem& fileSystem() {
        return kind_ == BackendKind::Disk ? platform::FileSystem::posix() : memory_;
    }
    platform::MemoryFileSystem& memory() { return memory_; }
    bool isDisk() const { return kind_ == BackendKind::Disk; }

    std::string path(const std::string& name) const {
        return kind_ == BackendKind::Disk ? folder_->file(name) : "/" + name;
    }
    // A missing file comes back as an empty vector with both kinds, just like a file of zero
    // bytes; exists() tells the two apart.
    std::vector<uint8_t> bytes(const std::string& path) const {
        if (kind_ == BackendKind::Memory)
            return memory_.contents(path).value_or(std::vector<uint8_t>{});
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    }
    void setBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        if (kind_ == BackendKind::Memory) {
            memory_.setContents(path, bytes);
            return;
        }
        // Truncating drops the tail of a longer old content, and the stream closes on return, so
        // the bytes are handed over before a test opens the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    bool exists(const std::string& path) const {
        return kind_ == BackendKind::Memory ? memory_.exists(path) : std::filesystem::exists(path);
    }

private:
    BackendKind kind_;
    std::unique_ptr<testsupport::TempDir> folder_; // on disk only
    platform::MemoryFileSystem memory_;
};

} // namespace recorder::test
