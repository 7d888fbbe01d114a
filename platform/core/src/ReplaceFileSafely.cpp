/*
 * Replaces a file's whole contents with the given bytes. A plan made first settles the real target
 * and one of two routes: writing into the existing file under its lock, or filling a temporary
 * file beside it and renaming that over the target. Both routes carry errno values, turned into
 * the caller's text in one place.
 */
#include "platform/ReplaceFileSafely.h"

#include "SavePolicy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

bool ReplaceFileSafely(const std::string& path, std::span<const uint8_t> bytes, mode_t newFileMode,
                       std::string* error) {
    savepolicy::Plan plan;
    if (savepolicy::makePlan(path, plan, error) != 0) return false;
    // Serves failures after planning only; makePlan has already written its own text.
    auto fail = [&](int code, bool damaged = false) {
        if (error) *error = savepolicy::failureText(plan, code, damaged);
        return false;
    };

    if (plan.inPlace) {
        const int fd = savepolicy::openInPlaceTarget(plan);
        if (fd < 0) return fail(-fd);
        bool damaged = false;
        const int result = savepolicy::writeInPlace(
            fd, bytes.size(),
            [&](uint64_t position, void* buffer, size_t count) -> int64_t {
                // writeInPlace asks only for positions below the new size, so the subtraction
                // cannot wrap.
                const size_t n = std::min<size_t>(count, bytes.size() - size_t(position));
                std::memcpy(buffer, bytes.data() + position, n);
                return int64_t(n);
            },
            damaged);
        ::close(fd);
        return result == 0 || fail(result, damaged);
    }

    std::string temporary;
    // Made in the target's own folder, because a rename cannot cross file systems. For a bare name
    // rfind gives npos, and npos + 1 wraps to 0, so the whole name is used. Mode 0600 keeps others
    // out until finishTemporary sets the final mode.
    const int fd = savepolicy::createTemporary(savepolicy::folderOf(plan.target),
                                               plan.target.substr(plan.target.rfind('/') + 1), 0600,
                                               temporary);
    if (fd < 0) return fail(-fd);
    int result = savepolicy::writeAllAt(fd, bytes.data(), bytes.size(), 0);
    if (result == 0) result = savepolicy::finishTemporary(fd, plan, newFileMode);
    // A close error counts only when nothing failed before it, so the first cause is the one
    // reported.
    if (::close(fd) != 0 && result == 0) result = errno;
    if (result == 0) result = savepolicy::renameOver(temporary, plan);
    if (result != 0) {
        ::unlink(temporary.c_str());
        return fail(result);
    }
    return true;
}

bool ReplaceFileSafely(const std::string& path, std::string_view text, mode_t newFileMode,
                       std::string* error) {
    return ReplaceFileSafely(path,
                             std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                             newFileMode, error);
}

} // namespace platform
