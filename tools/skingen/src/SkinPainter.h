#pragma once
// Paints the generated skin: the background with its panels, wells and titles, and each
// button in one of its three looks. The three skin pictures differ only inside the buttons'
// image areas (the rows Top + 1 to Bottom - 1 that the player cuts).
#include "Raster.h"
#include "SkinLayout.h"

namespace skingen {

enum class Look { Normal, Active, Hover };

class SkinPainter {
public:
    // The whole picture in one look.
    static Raster paint(Look look);

    static void paintBackground(Raster& raster);
    static void paintButton(Raster& raster, const SkinEntry& entry, Look look);

    // The area of a button that the player cuts and copies.
    static PixelBox imageArea(const SkinEntry& entry);
    static bool isButton(const SkinEntry& entry);

private:
    static void paintIcon(Raster& raster, const SkinEntry& entry, Look look, Rgb ink);
    static void paintWordmark(Raster& raster, const SkinEntry& entry);
};

} // namespace skingen
