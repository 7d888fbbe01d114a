/*
 * Keeps the player's settings in an ini file whose read and write paths are resolved from the
 * executable's folder. Loading and saving each open the file afresh through the same helper, so
 * both resolve its location alike.
 */
#include "player/PlayerConfig.h"

#include <platform/IniFile.h>
#include <platform/Paths.h>

#include "player/player_texts.h"

namespace player {
namespace {
platform::IniFile openConfig(const std::string& exeFolder) {
    const auto paths = platform::settingsPaths(texts::kConfigFile, texts::kProgramName, exeFolder);
    return platform::IniFile(paths.readPath, paths.writePath);
}
} // namespace

PlayerConfig LoadConfig(const std::string& exeFolder) {
    const platform::IniFile file = openConfig(exeFolder);
    return {file.ReadInteger(texts::kConfigSection, texts::kVideoFormatKey, 0),
            file.ReadInteger(texts::kConfigSection, texts::kVideoProtocolKey, 0),
            file.ReadString(texts::kConfigSection, texts::kWebAddressKey, "")};
}

// WebAddress is read by LoadConfig but not written here. Both writes are attempted even when the
// first fails, and the result is true only if both succeed.
bool SaveConfig(const std::string& exeFolder, const PlayerConfig& config) {
    platform::IniFile file = openConfig(exeFolder);
    const bool format =
        file.WriteInteger(texts::kConfigSection, texts::kVideoFormatKey, config.VideoFormat);
    const bool protocol =
        file.WriteInteger(texts::kConfigSection, texts::kVideoProtocolKey, config.VideoProtocol);
    return format && protocol;
}

} // namespace player
