#include "SkinGenerator.h"

#include "AboutLogo.h"
#include "BmpWriter.h"
#include "ButtonMapWriter.h"
#include "SkinPainter.h"

#include <platform/JpegWriter.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <span>
#include <string_view>

namespace skingen {
namespace {

// Written beside and renamed over, so a build never leaves half a file for the player.
bool writeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path;
        return false;
    }
    return true;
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
