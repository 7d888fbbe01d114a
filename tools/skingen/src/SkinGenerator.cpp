/*
 * Produces the skin folder in one pass: each look is painted and JPEG-encoded in memory, then the
 * button map text and the About logo follow, and all of them go through one replace-on-write
 * helper. The first failure ends the run with its message in error, and files already replaced
 * stay in place.
 */
#include "SkinGenerator.h"

#include "AboutLogo.h"
#include "BmpWriter.h"
#include "ButtonMapWriter.h"
#include "SkinPainter.h"

#include <platform/JpegWriter.h>
#include <platform/ReplaceFileSafely.h>

#include <array>
#include <span>
#include <string_view>

namespace skingen {
namespace {

// Written beside and renamed over, so a build never leaves half a file for the player.
bool writeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    return platform::ReplaceFileSafely(path, bytes, platform::kNewFileMode, &error);
}

struct PictureFile {
    std::string_view name;
    Look look;
};

constexpr std::array<PictureFile, 3> kPictures{{
    {"a_allNo.jpg", Look::Active},
    {"d_allNo.jpg", Look::Normal},
    {"b_allNo.jpg", Look::Hover},
}};

} // namespace

bool writeSkin(const std::string& folder, std::string& error) {
    platform::JpegWriter writer;
    for (const PictureFile& picture : kPictures) {
        // The Raster returned by paint is a temporary that lives until this statement ends, so
        // image() stays valid throughout encode.
        const auto jpeg = writer.encode(SkinPainter::paint(picture.look).image(), kJpegQuality);
        if (!jpeg) {
            error = "cannot encode " + std::string(picture.name) + ": " + writer.lastError();
            return false;
        }
        if (!writeFile(folder + "/" + std::string(picture.name), *jpeg, error)) return false;
    }
    const std::string map = buttonMapText();
    if (!writeFile(folder + "/button.map",
                   {reinterpret_cast<const uint8_t*>(map.data()), map.size()}, error))
        return false;
    return writeFile(folder + "/AboutLogo.bmp", encodeBmp24(paintAboutLogo().image()), error);
}

} // namespace skingen
