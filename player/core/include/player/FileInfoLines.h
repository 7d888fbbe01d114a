#pragma once
// The lines of MemoInfo for the open recording (ShowFileInfo).
#include <string>
#include <vector>

class CVImageData;

namespace player {

std::vector<std::string> FileInfoLines(const CVImageData& source);

} // namespace player
