/*
 * Draws into an in-memory image of three bytes per pixel, in blue, green, red order. Resize sets
 * the buffer that the other methods write or read. Lines and outlines go through put, which drops
 * pixels outside the image, while DrawPicture clips its loops beforehand and copies pixels
 * directly.
 */
#include "player/VideoCanvas.h"

#include <algorithm>
#include <cstring>

namespace player {

void VideoCanvas::Resize(int width, int height) {
    // Negative sizes count as 0, and the old content is lost even when the size stays the same.
    image_.width = std::max(width, 0);
    image_.height = std::max(height, 0);
    image_.pixels.assign(image_.stride() * size_t(image_.height), 0);
}

void VideoCanvas::Fill(Bgr colour) {
    for (size_t i = 0; i + 2 < image_.pixels.size(); i += 3) {
        image_.pixels[i] = colour.b;
        image_.pixels[i + 1] = colour.g;
        image_.pixels[i + 2] = colour.r;
    }
}

void VideoCanvas::put(int x, int y, Bgr colour) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    uint8_t* at = image_.pixels.data() + size_t(y) * image_.stride() + size_t(x) * 3;
    at[0] = colour.b;
    at[1] = colour.g;
    at[2] = colour.r;
}

Bgr VideoCanvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return {};
    const uint8_t* at = image_.pixels.data() + size_t(y) * image_.stride() + size_t(x) * 3;
    return {at[0], at[1], at[2]};
}

// The end point is not drawn, so equal points draw nothing, and neither does a slanted line.
void VideoCanvas::DrawLine(int x0, int y0, int x1, int y1, Bgr colour) {
    if (y0 == y1) {
        const int step = x1 >= x0 ? 1 : -1;
        for (int x = x0; x != x1; x += step) put(x, y0, colour);
    } else if (x0 == x1) {
        const int step = y1 >= y0 ? 1 : -1;
        for (int y = y0; y != y1; y += step) put(x0, y, colour);
    }
}

// Each side starts on the corner the previous one left out, so the closed outline spans w + 1 by h
// + 1 pixels.
void VideoCanvas::DrawOutline(int x, int y, int w, int h, Bgr colour) {
    DrawLine(x, y, x, y + h, colour);
    DrawLine(x, y + h, x + w, y + h, colour);
    DrawLine(x + w, y + h, x + w, y, colour);
    DrawLine(x + w, y, x, y, colour);
}

bool VideoCanvas::DrawPicture(const platform::PixelRect& destination,
                              const platform::PictureView& picture,
                              const platform::PixelRect& source) {
    if (!picture.isValid()) return false;
    const auto plan = platform::planPictureDraw(picture.width, picture.height, source, destination);
    if (!plan) return false;
    const platform::PixelRect& from = plan->source;
    const platform::PixelRect& to = plan->destination;
    // Clipping limits only the loops; the scaling below still uses the whole destination, so a
    // partly hidden picture keeps its scale.
    const int left = std::max(to.x, 0);
    const int right = std::min(to.x + to.width, image_.width);
    for (int y = std::max(to.y, 0); y < std::min(to.y + to.height, image_.height); ++y) {
        // Nearest-row scaling: with 240 source rows on 480 destination rows, offset 101 reads row
        // 50. The 64-bit product cannot overflow, and the loop runs only when to.height is
        // positive.
        const int pictureRow = from.y + int((int64_t(y - to.y) * from.height) / to.height);
        // Picture rows are stored bottom-up, so row 0 lies last in memory.
        const uint8_t* row =
            picture.bits + size_t(picture.height - 1 - pictureRow) * size_t(picture.stride);
        uint8_t* out = image_.pixels.data() + size_t(y) * image_.stride();
        for (int x = left; x < right; ++x) {
            const int pictureColumn = from.x + int((int64_t(x - to.x) * from.width) / to.width);
            std::memcpy(out + size_t(x) * 3, row + size_t(pictureColumn) * 3, 3);
        }
    }
    return true;
}

} // namespace player
