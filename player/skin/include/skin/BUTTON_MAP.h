#pragma once
// One skin button or placed control of the main window, as "Icon\button.map" describes it,
// with the three looks cut from the skin pictures. Coordinates are skin-picture pixels.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skin {

inline constexpr int kButtonCount = 54;

// The part of a skin picture a button shows in one look: rows Top + 1 to Bottom - 1 of the
// button, RowWidth pixels from Left, clipped to the picture it was cut from.
struct ButtonImage {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels; // Height rows of Width x 3 bytes (B, G, R), top row first
};

struct BUTTON_MAP {
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t RowWidth = 0;
    int32_t Diameter = 0;
    int32_t Circular = 0;
    int32_t Type = 0; // 0 push button, 1 toggle
    uint8_t HintEnable = 0;
    uint8_t Pressed = 0; // between mouse-down and mouse-up, or latched
    uint8_t HasHover = 0;
    std::string Name;
    std::string Hint;
    std::optional<ButtonImage> NormalImage;
    std::optional<ButtonImage> ActiveImage;
    std::optional<ButtonImage> HoverImage;

    bool IsPushButton() const { return Type == 0; }
};

using ButtonTable = std::array<BUTTON_MAP, kButtonCount>;

} // namespace skin
