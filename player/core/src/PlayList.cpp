#include "player/PlayList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <platform/AsciiCase.h>

namespace player {

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> ListFolderRecordings(const std::string& path) {
    const std::string folder = FolderOfPath(path);
    std::vector<std::string> list;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (!entries->is_regular_file(error))
            continue;
        if (platform::endsWithIgnoringCase(name, ".dvr") || platform::endsWithIgnoringCase(name, ".mpg"))
            list.push_back(folder + name);
    }
    return list;
}

NeighbourResult FindNeighbour(const std::vector<std::string>& playList, const std::string& current,
                              Neighbour which) {
    const auto found = std::find(playList.begin(), playList.end(), current);
    if (found == playList.end())
        return {};
    if (which == Neighbour::Previous)
        return {true, found == playList.begin() ? std::nullopt : std::optional(*(found - 1))};
    const auto next = found + 1;
    return {true, next == playList.end() ? std::nullopt : std::optional(*next)};
}

} // namespace player
