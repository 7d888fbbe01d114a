#include "platform/ReadWholeFile.h"

#include "platform/File.h"
#include "platform/FileErrors.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace platform {
namespace {
// An in-place save holds the exclusive lock for the few milliseconds of its write.
constexpr int kLockTries = 20;
constexpr auto kLockWait = std::chrono::milliseconds(10);
} // namespace

namespace {
// 0 and the bytes, or an errno value.
int readOpenFile(File& file, uint64_t largest, std::vector<uint8_t>& bytes) {
    const std::optional<uint64_t> size = file.size();
    if (!size) return file.lastError();
    const uint64_t length = *size;
    if (length > largest) return EFBIG;
    // One byte more than the size says, so a file that grew meanwhile is caught too.
    bytes.resize(size_t(length) + 1);
    uint32_t done = 0;
    if (!file.read(bytes.data(), uint32_t(bytes.size()), &done)) return file.lastError();
    if (done > largest) return EFBIG;
    bytes.resize(done);
    return 0;
}
} // namespace

int ReadWholeFile(const std::string& path, uint64_t largest, std::vector<uint8_t>& bytes,
                  std::string* error, FileSystem& fileSystem) {
    bytes.clear();
    File file(fileSystem);
    const FileOpenOptions options{FileAccess::Read, FileCreation::OpenExisting, FileShare::Read};
    bool opened = file.open(path, options);
    for (int tries = 1; !opened && file.lastError() == EBUSY && tries < kLockTries; ++tries) {
        std::this_thread::sleep_for(kLockWait);
        opened = file.open(path, options);
    }
    const int result = opened ? readOpenFile(file, largest, bytes) : file.lastError();
    if (result != 0) {
        bytes.clear();
        if (error) *error = describeFileError(path, result);
    }
    return result;
}

} // namespace platform
