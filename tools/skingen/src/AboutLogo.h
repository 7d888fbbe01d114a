#pragma once
// The about box's picture ("AboutLogo.bmp"): the player's wordmark on the skin's colours.
#include "Raster.h"

namespace skingen {

Raster paintAboutLogo();

} // namespace skingen
