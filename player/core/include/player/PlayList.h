#pragma once
// The play list: full paths of the recordings of one folder, and the neighbours of a file.
#include <optional>
#include <string>
#include <vector>

namespace player {

// The folder of path up to and including its last '/'.
std::string FolderOfPath(const std::string& path);
// folder + name of every regular file in the path's folder whose name ends with ".dvr" or
// ".mpg" in any letter case, by name without regard to case (as the open-file list sorts).
std::vector<std::string> ListFolderRecordings(const std::string& path);

enum class Neighbour { Previous, Next };

struct NeighbourResult {
    bool Listed = false;             // current is in the list (exact match)
    std::optional<std::string> Path; // none at the first / last entry
};
NeighbourResult FindNeighbour(const std::vector<std::string>& playList, const std::string& current,
                              Neighbour which);

} // namespace player
