#pragma once
// The generator's built-in 5 x 7 dot font (capitals, digits and a little punctuation), so the
// skin's labels come out the same on every machine. Lower-case letters are drawn as capitals.
#include <array>
#include <cstdint>
#include <string_view>

namespace skingen {

struct Glyph {
    char code;
    std::array<std::string_view, 7> rows; // '1' = dot, top row first
};

class BitmapFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = 6; // glyph plus one column of space

    // The glyph of c, or the blank glyph for characters the font lacks.
    static const Glyph& glyphOf(char c);
    // Width in pixels of text at an integer scale (no trailing space column).
    static int textWidth(std::string_view text, int scale);
};

} // namespace skingen
