/*
 * Makes a large test file cheaply: ftruncate sets the full size, then only the head and tail are
 * written, and the gap between them reads as zeros.
 */
#include "fixtures/SparseFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace fixtures {
namespace {

bool writeAllAt(int fd, const std::vector<uint8_t>& bytes, uint64_t at) {
    size_t done = 0;
    while (done < bytes.size()) {
        // pwrite may write less than asked, so the loop goes on from where it stopped.
        const ssize_t wrote =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(at + done));
        if (wrote <= 0) return false;
        done += size_t(wrote);
    }
    return true;
}

} // namespace

bool WriteSparseFile(const std::string& path, uint64_t size, const std::vector<uint8_t>& head,
                     const std::vector<uint8_t>& tail) {
    if (head.size() + tail.size() > size) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::ftruncate(fd, off_t(size)) == 0 && writeAllAt(fd, head, 0) &&
                         writeAllAt(fd, tail, size - tail.size());
    // close comes first so that it runs even after a failed write.
    return ::close(fd) == 0 && written;
}

} // namespace fixtures
