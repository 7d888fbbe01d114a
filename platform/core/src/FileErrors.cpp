/*
 * Words errno values for people: plain phrases for codes common with files, the system's text for
 * the rest, with the path in front.
 */
#include "platform/FileErrors.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string fileErrorReason(int error) {
    switch (error) {
    case EINVAL:
    case ENXIO: return "not a regular file (a pipe, a socket or a device)";
    case EISDIR: return "a folder, not a file";
    case ELOOP: return "too many levels of symbolic links";
    // File also reports this code for files on its refused list.
    case EBUSY: return "in use";
    case EACCES:
    case EPERM: return "permission denied";
    default: return std::strerror(error);
    }
}

std::string describeFileError(const std::string& path, int error) {
    return path + ": " + fileErrorReason(error);
}

} // namespace platform
