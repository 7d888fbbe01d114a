#pragma once
// Cutting a button's look out of a skin picture and copying it back over the background,
// both clipped to the pictures, so a map that reaches outside them (or pictures of different
// sizes) can neither read nor write beyond a picture.
#include "skin/BUTTON_MAP.h"

#include <platform/BgrImage.h>

#include <optional>

namespace skin {

// Rows Top + 1 to Bottom - 1, RowWidth pixels from Left; none when nothing of that lies in
// the picture.
std::optional<ButtonImage> CutButtonImage(const platform::BgrImage& picture,
                                          const BUTTON_MAP& button);
// Copies the look over the same place of the target; false when no pixel lands in it.
bool PasteButtonImage(platform::BgrImage& target, const ButtonImage& image);

} // namespace skin
