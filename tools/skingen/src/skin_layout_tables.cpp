// The generated skin's layout. A 1200 x 684 picture: a top bar with the logo, the web button
// and power; the video area (672 x 504, 4:3, divisible by 2, 3 and 4) with the progress bar
// and the transport row below it; to its right the captions, channel, view and file groups
// and the speed row; at the right edge the info memo with the open file's name and times.
#include "SkinLayout.h"

#include <array>

namespace skingen {
namespace {

using enum Icon;
using enum Accent;

// Each row places one map section and, for buttons, the drawing too. Values follow the field order
// of SkinEntry. Keep the array size in step with the rows: too many do not compile, but too few
// leave zero-sized entries with empty names at the end. Icon None makes a row a placed control,
// which gets a well and no button. A circle needs equal width and height, because the painter
// takes its radius from the width alone. Channel buttons step by 60 across (48 wide plus a gap of
// 12) and by 48 down (36 plus 12).
constexpr std::array<SkinEntry, 45> kEntries{{
    // Top bar.
    {"ImageLogo", 12, 6, 168, 36, false, 0, "About", "", Wordmark, Blue},
    {"ImageModel", 192, 6, 228, 36, false, 0, "", "DVR PLAYER", Caption, Blue},
    {"ImageOpenWeb", 1056, 6, 72, 36, false, 0, "Open the device web page", "WEB", Label, Blue},
    {"ImagePowerDown", 1152, 6, 36, 36, true, 0, "Exit", "", Power, Red},
    // Video, progress and transport.
    {"PaintBoxImage", 12, 60, 672, 504, false, 0, "", "", None, Blue},
    {"ProgressBarTime", 12, 576, 672, 16, false, 0, "", "", None, Blue},
    {"ImageBackwardEnd", 72, 618, 60, 36, false, 0, "First frame", "", SkipBack, Blue},
    {"ImageBackPlay", 156, 618, 60, 36, false, 0, "Play backward", "", ReversePlay, Blue},
    {"ImageBackward", 240, 618, 60, 36, false, 0, "Backward speed", "", Rewind, Blue},
    {"ImageStop", 324, 618, 60, 36, false, 0, "Stop", "", Stop, Blue},
    {"ImagePlay", 408, 612, 48, 48, true, 1, "Play / pause", "", Play, Green},
    {"ImageForward", 480, 618, 60, 36, false, 0, "Forward speed", "", FastForward, Blue},
    {"ImageForwardEnd", 564, 618, 60, 36, false, 0, "Last frame", "", SkipForward, Blue},
    // Captions.
    {"StaticTextDate", 708, 72, 228, 28, false, 0, "", "", None, Blue},
    {"StaticTextTime", 708, 108, 132, 28, false, 0, "", "", None, Blue},
    {"StaticTextType", 852, 108, 84, 28, false, 0, "", "", None, Blue},
    // Channels.
    {"ImageCh1", 708, 172, 48, 36, false, 0, "Channel 1", "1", Label, Blue},
    {"ImageCh2", 768, 172, 48, 36, false, 0, "Channel 2", "2", Label, Blue},
    {"ImageCh3", 828, 172, 48, 36, false, 0, "Channel 3", "3", Label, Blue},
    {"ImageCh4", 888, 172, 48, 36, false, 0, "Channel 4", "4", Label, Blue},
    {"ImageCh5", 708, 220, 48, 36, false, 0, "Channel 5", "5", Label, Blue},
    {"ImageCh6", 768, 220, 48, 36, false, 0, "Channel 6", "6", Label, Blue},
    {"ImageCh7", 828, 220, 48, 36, false, 0, "Channel 7", "7", Label, Blue},
    {"ImageCh8", 888, 220, 48, 36, false, 0, "Channel 8", "8", Label, Blue},
    {"ImageCh9", 708, 268, 48, 36, false, 0, "Channel 9", "9", Label, Blue},
    {"ImageCh10", 768, 268, 48, 36, false, 0, "Channel 10", "10", Label, Blue},
    {"ImageCh11", 828, 268, 48, 36, false, 0, "Channel 11", "11", Label, Blue},
    {"ImageCh12", 888, 268, 48, 36, false, 0, "Channel 12", "12", Label, Blue},
    {"ImageCh13", 708, 316, 48, 36, false, 0, "Channel 13", "13", Label, Blue},
    {"ImageCh14", 768, 316, 48, 36, false, 0, "Channel 14", "14", Label, Blue},
    {"ImageCh15", 828, 316, 48, 36, false, 0, "Channel 15", "15", Label, Blue},
    {"ImageCh16", 888, 316, 48, 36, false, 0, "Channel 16", "16", Label, Blue},
    // Views.
    {"Image4Division", 708, 392, 48, 36, false, 0, "2 x 2 view", "", Split4, Blue},
    {"Image9Division", 768, 392, 48, 36, false, 0, "3 x 3 view", "", Split9, Blue},
    {"Image16Division", 828, 392, 48, 36, false, 0, "4 x 4 view", "", Split16, Blue},
    {"ImageSetup", 888, 392, 48, 36, false, 1, "Assign channels to cells", "SET", Label, Amber},
    // Files.
    {"ImageLoadFile", 708, 468, 108, 36, false, 0, "Open a recording", "OPEN", Label, Blue},
    {"ImageGoto", 828, 468, 108, 36, false, 0, "Go to a time", "GO TO", Label, Blue},
    {"ImageSaveJPG", 708, 516, 108, 36, false, 0, "Save a snapshot", "SNAPSHOT", Label, Blue},
    {"ImagePrint", 828, 516, 108, 36, false, 0, "Print the picture", "PRINT", Label, Blue},
    {"ImageRecord", 708, 564, 228, 36, false, 1, "Export the selected channels", "EXPORT", Record,
     Red},
    // Speed.
    {"ImageSpeedDec", 708, 618, 48, 36, false, 0, "Backward speed", "-", Label, Blue},
    {"StaticTextSpeed", 768, 618, 108, 36, false, 0, "", "", None, Blue},
    {"ImageSpeedAdd", 888, 618, 48, 36, false, 0, "Forward speed", "+", Label, Blue},
    // File information.
    {"MemoInfo", 972, 92, 210, 562, false, 0, "", "", None, Blue},
}};

// The order matters: the painter draws the first panel as the square-cornered top bar with a dark
// line on its last row, and the rest as rounded panels with an edge. The table must therefore
// never be empty. The three lower panels keep 6 pixels between them and to the picture's edges: 6
// + 684 = 690, then 696; 696 + 258 = 954, then 960; 960 + 234 = 1194 of 1200. Downwards, 54 + 624
// = 678 of 684.
constexpr std::array<SkinPanel, 4> kPanels{{
    {0, 0, kSkinWidth, 48}, // top bar
    {6, 54, 684, 624},      // video side
    {696, 54, 258, 624},    // control side
    {960, 54, 234, 624},    // file information
}};

// Each title starts 20 pixels above the first row of its group and shares its left edge, as with
// CHANNELS at 152 over the buttons at 172. Moving a group means moving its title here as well.
constexpr std::array<SkinTitle, 4> kTitles{{
    {708, 152, "CHANNELS"},
    {708, 372, "VIEW"},
    {708, 448, "FILE"},
    {972, 72, "FILE INFO"},
}};

} // namespace

// The spans point into the constant tables above, which last for the whole program, so callers may
// keep them or references to their elements.
std::span<const SkinEntry> skinEntries() { return kEntries; }
std::span<const SkinPanel> skinPanels() { return kPanels; }
std::span<const SkinTitle> skinTitles() { return kTitles; }

} // namespace skingen
