#include "skin/SkinPicture.h"

#include <platform/JpegReader.h>
#include <platform/Paths.h>

#include <fstream>
#include <vector>

namespace skin {

std::optional<platform::BgrImage> LoadSkinPicture(const std::string& exeFolder,
                                                  std::string_view relative) {
    const std::optional<std::string> path = platform::findCaseInsensitive(exeFolder, relative);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size <= 0 || uint64_t(size) > kMaxSkinFileBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    platform::JpegReader reader(kMaxSkinPixels);
    return reader.decode(bytes);
}

} // namespace skin
