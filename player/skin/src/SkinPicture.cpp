/*
 * Finds a skin picture under the program folder without regard to case, reads it and decodes it; a
 * file that is missing, unreadable, empty or not decodable gives nullopt instead of an error.
 */
#include "skin/SkinPicture.h"

#include <platform/JpegReader.h>
#include <platform/Paths.h>
#include <platform/ReadWholeFile.h>

#include <vector>

namespace skin {

std::optional<platform::BgrImage> LoadSkinPicture(const std::string& exeFolder,
                                                  std::string_view relative) {
    const std::optional<std::string> path = platform::findCaseInsensitive(exeFolder, relative);
    if (!path) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (platform::ReadWholeFile(*path, kMaxSkinFileBytes, bytes) != 0 || bytes.empty())
        return std::nullopt;
    platform::JpegReader reader(kMaxSkinPixels);
    return reader.decode(bytes);
}

} // namespace skin
