#pragma once
// The two disks the recording files run on in tests: real files in a fresh temporary folder,
// and the in-memory file system that injects faults.
#include "platform/FileSystem.h"
#include "platform/MemoryFileSystem.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace recorder::test {

enum class BackendKind { Disk, Memory };

inline std::string backendName(BackendKind kind) { return kind == BackendKind::Disk ? "Disk" : "Memory"; }

class Backend {
public:
    explicit Backend(BackendKind kind) : kind_(kind) {
        if (kind_ == BackendKind::Disk) {
            std::string pattern = (std::filesystem::temp_directory_path() / "recfiles.XXXXXX").string();
            if (::mkdtemp(pattern.data())) folder_ = pattern;
        }
    }
    ~Backend() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    platform::FileSystem& fileSystem() {
        return kind_ == BackendKind::Disk ? platform::FileSystem::posix() : memory_;
    }
    platform::MemoryFileSystem& memory() { return memory_; }
    bool isDisk() const { return kind_ == BackendKind::Disk; }

    std::string path(const std::string& name) const {
        return kind_ == BackendKind::Disk ? (folder_ / name).string() : "/" + name;
    }
    std::vector<uint8_t> bytes(const std::string& path) const {
        if (kind_ == BackendKind::Memory) return memory_.contents(path).value_or(std::vector<uint8_t>{});
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void setBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        if (kind_ == BackendKind::Memory) {
            memory_.setContents(path, bytes);
            return;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    bool exists(const std::string& path) const {
        return kind_ == BackendKind::Memory ? memory_.exists(path) : std::filesystem::exists(path);
    }

private:
    BackendKind kind_;
    std::filesystem::path folder_;
    platform::MemoryFileSystem memory_;
};

} // namespace recorder::test
