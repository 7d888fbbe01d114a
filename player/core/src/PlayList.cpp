/*
 * Finds the recordings before and after the current one in its folder. ListFolderRecordings builds
 * the paths from the same folder prefix as the given path, and FindNeighbour then looks the
 * current path up by exact text.
 */
#include "player/PlayList.h"

#include <algorithm>

#include "player/TFormOpenFile.h"

namespace player {

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The slash is kept, so "/rec/a.dvr" gives "/rec/" and a bare "a.dvr" gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> ListFolderRecordings(const std::string& path) {
    const std::string folder = FolderOfPath(path);
    std::vector<std::string> list;
    // The open-file list's order, so both ways of opening agree on the neighbours.
    for (const std::string& name : ListRecordingNames(folder.empty() ? "." : folder))
        list.push_back(folder + name);
    return list;
}

NeighbourResult FindNeighbour(const std::vector<std::string>& playList, const std::string& current,
                              Neighbour which) {
    const auto found = std::find(playList.begin(), playList.end(), current);
    // An unlisted current file gives the default result, whereas a listed file at either end gives
    // true with no neighbour.
    if (found == playList.end()) return {};
    if (which == Neighbour::Previous)
        return {true, found == playList.begin() ? std::nullopt : std::optional(*(found - 1))};
    const auto next = found + 1;
    return {true, next == playList.end() ? std::nullopt : std::optional(*next)};
}

} // namespace player
