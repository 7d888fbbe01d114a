/*
 * Builds a snapshot's path: the folder stays as chosen and the name is uppercased, so "/a/shot"
 * becomes "/a/SHOT.jpg" and "/a/b.jpg" becomes "/a/B.JPG".
 */
#include "player/SnapshotName.h"

#include <platform/AsciiCase.h>

namespace player {

std::string SnapshotFileName(const std::string& chosen) {
    const size_t nameStart = chosen.find_last_of('/') + 1; // 0 when there is no folder
    std::string name = chosen.substr(nameStart);
    for (char& c : name) c = platform::toUpperAscii(c);
    if (name.find(".JPG") == std::string::npos) name += ".jpg";
    return chosen.substr(0, nameStart) + name;
}

} // namespace player
