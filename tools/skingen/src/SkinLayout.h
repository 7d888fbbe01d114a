#pragma once
// Where the generated skin puts everything: one row per section of "button.map" (the skin
// buttons and the placed controls), with what the generator draws on each button. The
// rules the player relies on (widths in multiples of 12, 12-pixel gaps, square circles, a
// video area that splits evenly) are checked by the skin tests on the written map.
#include <span>
#include <string_view>

namespace skingen {

inline constexpr int kSkinWidth = 1200;
inline constexpr int kSkinHeight = 684;

enum class Icon {
    None,  // a placed control: only its well is drawn
    Label, // the text label only
    Power,
    SkipBack,
    ReversePlay,
    Rewind,
    Stop,
    Play,
    FastForward,
    SkipForward,
    Split4,
    Split9,
    Split16,
    Record,
    Wordmark, // the logo: drawn into the background, the same in every look
    Caption,  // the model caption: likewise
};

enum class Accent { Blue, Green, Amber, Red };

struct SkinEntry {
    std::string_view section; // header text after "[Shape"
    int left, top, width, height;
    bool circle;
    int type;              // 0 push, 1 toggle
    std::string_view hint; // empty: the section has no Hint lines
    std::string_view label;
    Icon icon;
    Accent accent;
};

// Decorations of the background: rounded panels and the small titles above groups.
struct SkinPanel {
    int left, top, width, height;
};
struct SkinTitle {
    int left, top;
    std::string_view text;
};

std::span<const SkinEntry> skinEntries();
std::span<const SkinPanel> skinPanels();
std::span<const SkinTitle> skinTitles();

} // namespace skingen
