#pragma once
// "config.ini" beside the program (under the XDG configuration folder when the program's
// folder is read-only): the video format and VBI protocol settings, and the recorder's web
// address (only read: the player never writes it).
#include <string>

namespace player {

struct PlayerConfig {
    int VideoFormat = 0;    // 0 auto, 1 NTSC, 2 PAL
    int VideoProtocol = 0;  // 0 Default, 1 Pelco, 2 Robot
    std::string WebAddress; // empty: the OpenWeb button does nothing
};

// A missing file or key gives 0.
PlayerConfig LoadConfig(const std::string& exeFolder);
// False when the file could not be written.
bool SaveConfig(const std::string& exeFolder, const PlayerConfig& config);

} // namespace player
