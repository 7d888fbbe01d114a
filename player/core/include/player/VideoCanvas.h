#pragma once
// The picture of PaintBoxImage as FormPaint draws it: 24-bit B, G, R pixels, top row first.
// Lines are drawn as the pen draws them (the end point is left out) and clipped to the
// canvas; channel pictures are stretched nearest-pixel as DrawDib stretches them.
#include <cstdint>
#include <cstddef>

#include <platform/BgrImage.h>
#include <platform/PictureView.h>

namespace player {

struct Bgr {
    uint8_t b = 0, g = 0, r = 0;
    bool operator==(const Bgr&) const = default;
};

inline constexpr Bgr kWhite{255, 255, 255};
inline constexpr Bgr kYellow{0, 255, 255};
inline constexpr Bgr kRed{0, 0, 255};
inline constexpr Bgr kBlack{0, 0, 0};

class VideoCanvas {
public:
    void Resize(int width, int height);
    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    const platform::BgrImage& Image() const { return image_; }

    void Fill(Bgr colour);
    // Horizontal or vertical line from (x0, y0) towards (x1, y1), without the end point.
    void DrawLine(int x0, int y0, int x1, int y1, Bgr colour);
    // (x, y) -> (x, y + h) -> (x + w, y + h) -> (x + w, y) -> (x, y).
    void DrawOutline(int x, int y, int w, int h, Bgr colour);
    // Stretches the source rectangle (y from the picture's top) of a bottom-up picture into
    // the destination; the source is clipped to the picture first. False when nothing is drawn.
    bool DrawPicture(const platform::PixelRect& destination, const platform::PictureView& picture,
                     const platform::PixelRect& source);
    Bgr Pixel(int x, int y) const;

private:
    void put(int x, int y, Bgr colour);
    platform::BgrImage image_;
};

} // namespace player
