#pragma once
// Writes the player's skin files into a folder: "a_allNo.jpg" (every button active),
// "d_allNo.jpg" (normal), "b_allNo.jpg" (hovered), "button.map" and "AboutLogo.bmp".
#include <string>

namespace skingen {

inline constexpr int kJpegQuality = 92;

// False with a message on the first file that cannot be written.
bool writeSkin(const std::string& folder, std::string& error);

} // namespace skingen
