#pragma once
// The words every program uses for a file that could not be opened or saved.
#include <string>

namespace platform {

// The reason for an errno value of an open or a save: the system's text, except that what is
// not a regular file (EINVAL, ENXIO from File's non-blocking open), a folder, a loop of links
// and a file someone holds (EBUSY) are said plainly.
std::string fileErrorReason(int error);

// "<path>: <reason>".
std::string describeFileError(const std::string& path, int error);

} // namespace platform
