/*
 * Paints from back to front, since later shapes cover earlier ones: a shaded background, a rounded
 * tile with a white triangle on it, two lines of text, and a three-pixel strip along the bottom
 * edge.
 */
#include "AboutLogo.h"

#include <array>

namespace skingen {

Raster paintAboutLogo() {
    constexpr int kWidth = 372, kHeight = 120;
    Raster raster(kWidth, kHeight, {16, 18, 23});
    raster.fillRect({0, 0, kWidth, kHeight}, {{40, 45, 54}, {16, 18, 23}});
    raster.fillRoundedRect(18, 24, 72, 72, 16, {{52, 130, 218}, {32, 96, 176}});
    const std::array<Point, 3> play{{{46, 42}, {46, 78}, {74, 60}}};
    raster.fillPolygon(play, {255, 255, 255});
    raster.drawText(108, 30, "VISTREL", 5, {255, 255, 255});
    raster.drawText(110, 78, "DIGITAL VIDEO PLAYER", 2, {138, 148, 163});
    raster.fillRect({0, kHeight - 3, kWidth, 3}, Ramp::flat({52, 130, 218}));
    return raster;
}

} // namespace skingen
