/*
 * Draws anti-aliased shapes and dot-font text into a BGR image. The shape methods describe
 * themselves as an inside test and hand it to fillShape, which measures how much of each pixel is
 * covered; fillRect and drawText work in whole pixels. Both routes end in blend, which applies the
 * clip box.
 */
#include "Raster.h"

#include "BitmapFont.h"

#include <algorithm>
#include <cmath>

namespace skingen {
namespace {

constexpr int kSamples = 4; // per axis

uint8_t mix(uint8_t from, uint8_t to, double t) {
    // Rounds to the nearest value: a quarter of the way from 10 to 20 is 12.5, stored as 13.
    return uint8_t(std::lround(from + (to - from) * t));
}

bool insideRoundedRect(double px, double py, double x, double y, double w, double h, double r) {
    if (px < x || py < y || px >= x + w || py >= y + h) return false;
    // A radius above half the shorter side is cut to that half, which also keeps the clamp limits
    // below in order.
    r = std::min({r, w / 2, h / 2});
    // The clamp finds the nearest point of the rectangle inset by r. Beside a straight edge one of
    // the distances is 0, so the circle test only bites at the corners.
    const double cx = std::clamp(px, x + r, x + w - r);
    const double cy = std::clamp(py, y + r, y + h - r);
    const double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}

} // namespace

Raster::Raster(int width, int height, Rgb background) {
    image_.width = width;
    image_.height = height;
    image_.pixels.resize(image_.stride() * size_t(height));
    // The clip has to be set before the fill, because blend drops pixels outside it.
    clearClip();
    fillRect({0, 0, width, height}, Ramp::flat(background));
}

// Coordinates aren't checked here, so the caller must stay inside the image.
Rgb Raster::pixel(int x, int y) const {
    const uint8_t* p = &image_.pixels[size_t(y) * image_.stride() + size_t(x) * 3];
    return {p[2], p[1], p[0]};
}

// The box is cut to the image, which lets blend index the pixels after testing the clip alone. A
// box at x = -5 of width 20 becomes x = 0, width 15; one wholly outside gets size 0 and nothing is
// drawn.
void Raster::setClip(PixelBox box) {
    const int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
    const int x1 = std::min(box.x + box.width, image_.width);
    const int y1 = std::min(box.y + box.height, image_.height);
    clip_ = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void Raster::clearClip() { clip_ = {0, 0, image_.width, image_.height}; }

void Raster::blend(int x, int y, Rgb colour, double alpha) {
    if (x < clip_.x || y < clip_.y || x >= clip_.x + clip_.width || y >= clip_.y + clip_.height)
        return;
    uint8_t* p = &image_.pixels[size_t(y) * image_.stride() + size_t(x) * 3];
    p[0] = mix(p[0], colour.b, alpha);
    p[1] = mix(p[1], colour.g, alpha);
    p[2] = mix(p[2], colour.r, alpha);
}

Rgb Raster::rampAt(const Ramp& ramp, double y0, double y1, int y) const {
    // The colour is taken at the pixel's centre, so a ramp two rows high uses 0.25 and 0.75, not
    // its end colours. A shape without height takes the top colour.
    const double t = y1 > y0 ? std::clamp((y + 0.5 - y0) / (y1 - y0), 0.0, 1.0) : 0.0;
    return {mix(ramp.top.r, ramp.bottom.r, t), mix(ramp.top.g, ramp.bottom.g, t),
            mix(ramp.top.b, ramp.bottom.b, t)};
}

void Raster::fillRect(PixelBox box, Ramp ramp) {
    for (int y = box.y; y < box.y + box.height; ++y) {
        const Rgb colour = rampAt(ramp, box.y, box.y + box.height, y);
        for (int x = box.x; x < box.x + box.width; ++x) blend(x, y, colour, 1.0);
    }
}

void Raster::fillShape(double x0, double y0, double x1, double y1,
                       const std::function<bool(double, double)>& inside, Ramp ramp,
                       double opacity) {
    // Only pixels in both the shape's bounds and the clip are visited. The ramp still uses the
    // full y0 and y1, so clipping doesn't shift the colours.
    const int px0 = std::max(int(std::floor(x0)), clip_.x);
    const int py0 = std::max(int(std::floor(y0)), clip_.y);
    const int px1 = std::min(int(std::ceil(x1)), clip_.x + clip_.width);
    const int py1 = std::min(int(std::ceil(y1)), clip_.y + clip_.height);
    for (int y = py0; y < py1; ++y) {
        const Rgb colour = rampAt(ramp, y0, y1, y);
        for (int x = px0; x < px1; ++x) {
            // A pixel whose corners and centre agree is taken as wholly in or out; only
            // edge pixels are sampled (the shapes here have no detail finer than a pixel).
            const int probe = inside(x, y) + inside(x + 1, y) + inside(x, y + 1) +
                              inside(x + 1, y + 1) + inside(x + 0.5, y + 0.5);
            if (probe == 0) continue;
            if (probe == 5) {
                blend(x, y, colour, opacity);
                continue;
            }
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
            // Coverage scales the opacity: 6 hits of 16 at full opacity blend with 0.375.
            if (hits) blend(x, y, colour, opacity * hits / (kSamples * kSamples));
        }
    }
}

void Raster::fillRoundedRect(double x, double y, double w, double h, double radius, Ramp ramp,
                             double opacity) {
    fillShape(
        x, y, x + w, y + h,
        [=](double px, double py) { return insideRoundedRect(px, py, x, y, w, h, radius); }, ramp,
        opacity);
}

void Raster::strokeRoundedRect(double x, double y, double w, double h, double radius,
                               double thickness, Rgb colour, double opacity) {
    const double t = thickness;
    fillShape(
        x, y, x + w, y + h,
        [=](double px, double py) {
            // The stroke lies inside the outline: points in the outer shape but not in one inset
            // by t. If t is over half the width or height, the inner test fails everywhere and the
            // shape comes out solid.
            return insideRoundedRect(px, py, x, y, w, h, radius) &&
                   !insideRoundedRect(px, py, x + t, y + t, w - 2 * t, h - 2 * t,
                                      std::max(radius - t, 0.0));
        },
        Ramp::flat(colour), opacity);
}

void Raster::fillCircle(double cx, double cy, double radius, Ramp ramp, double opacity) {
    fillShape(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [=](double px, double py) {
            const double dx = px - cx, dy = py - cy;
            return dx * dx + dy * dy <= radius * radius;
        },
        ramp, opacity);
}

void Raster::strokeCircle(double cx, double cy, double radius, double thickness, Rgb colour) {
    const double inner = radius - thickness;
    fillShape(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [=](double px, double py) {
            const double d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
            return d <= radius * radius && d > inner * inner;
        },
        Ramp::flat(colour));
}

void Raster::fillPolygon(std::span<const Point> corners, Rgb colour) {
    // Fewer than three corners enclose no area; this also guards the read of the first corner.
    if (corners.size() < 3) return;
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Even-odd rule: count the edges a ray to the right crosses.
    fillShape(
        x0, y0, x1, y1,
        [corners](double px, double py) {
            bool in = false;
            // j trails i by one and starts at the last corner, so the closing edge is tested too.
            for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const Point& a = corners[i];
                const Point& b = corners[j];
                // The first test passes only for an edge with its ends on different sides of py.
                // Level edges therefore never reach the division, and a corner exactly at py isn't
                // counted twice.
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            return in;
        },
        Ramp::flat(colour));
}

void Raster::drawText(int x, int y, std::string_view text, int scale, Rgb colour) {
    for (char c : text) {
        const Glyph& glyph = BitmapFont::glyphOf(c);
        for (int row = 0; row < BitmapFont::kGlyphHeight; ++row)
            for (int column = 0; column < BitmapFont::kGlyphWidth; ++column)
                if (glyph.rows[size_t(row)][size_t(column)] == '1')
                    fillRect({x + column * scale, y + row * scale, scale, scale},
                             Ramp::flat(colour));
        // A character the font lacks draws nothing but still takes up its width.
        x += BitmapFont::kAdvance * scale;
    }
}

void Raster::drawTextCentred(PixelBox box, std::string_view text, int scale, Rgb colour) {
    const int w = BitmapFont::textWidth(text, scale);
    const int h = BitmapFont::kGlyphHeight * scale;
    // The + 1 puts an odd spare row above the text: 7 rows in a box of 20 start at 7, not 6. An
    // odd spare column goes to the right.
    drawText(box.x + (box.width - w) / 2, box.y + (box.height - h + 1) / 2, text, scale, colour);
}

} // namespace skingen
