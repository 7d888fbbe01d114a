#pragma once
// The file name of a JPEG snapshot: the chosen name's last component in upper case, with
// ".jpg" appended unless it already holds ".JPG". The folders keep their letters, so a
// snapshot can be saved into a folder whose name has lower-case letters.
#include <string>

namespace player {

std::string SnapshotFileName(const std::string& chosen);

} // namespace player
