#pragma once
// A small software rasteriser for the generated skin: shapes with smooth edges (4 x 4 samples
// per pixel, fixed sample positions, so the result is the same everywhere), vertical colour
// ramps and the built-in dot font, drawn into a 24-bit picture through an optional clip box.
#include <platform/BgrImage.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace skingen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Point {
    double x = 0, y = 0;
};

// Colour from top to bottom over the rows [top, bottom).
struct Ramp {
    Rgb top;
    Rgb bottom;
    static Ramp flat(Rgb colour) { return {colour, colour}; }
};

struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};

class Raster {
public:
    Raster(int width, int height, Rgb background);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const platform::BgrImage& image() const { return image_; }
    Rgb pixel(int x, int y) const;

    // Drawing stays inside the box (and the picture) until clearClip.
    void setClip(PixelBox box);
    void clearClip();

    void fillRect(PixelBox box, Ramp ramp);
    void fillRoundedRect(double x, double y, double w, double h, double radius, Ramp ramp,
                         double opacity = 1.0);
    void strokeRoundedRect(double x, double y, double w, double h, double radius, double thickness,
                           Rgb colour, double opacity = 1.0);
    void fillCircle(double cx, double cy, double radius, Ramp ramp, double opacity = 1.0);
    void strokeCircle(double cx, double cy, double radius, double thickness, Rgb colour);
    void fillPolygon(std::span<const Point> corners, Rgb colour);
    // Any shape given by an inside test over the bounding box [x0, x1) x [y0, y1).
    void fillShape(double x0, double y0, double x1, double y1,
                   const std::function<bool(double, double)>& inside, Ramp ramp,
                   double opacity = 1.0);
    // Dot-font text with its top-left corner at (x, y), each dot scale x scale pixels.
    void drawText(int x, int y, std::string_view text, int scale, Rgb colour);
    // Text centred in a box.
    void drawTextCentred(PixelBox box, std::string_view text, int scale, Rgb colour);

private:
    void blend(int x, int y, Rgb colour, double alpha);
    Rgb rampAt(const Ramp& ramp, double y0, double y1, int y) const;

    platform::BgrImage image_;
    PixelBox clip_;
};

} // namespace skingen
