/*
 * Checks that a buffer is large enough for a picture of three bytes a pixel, pads row sizes to
 * four bytes, and clips a scaled draw to the picture. The clip keeps the scale: what is cut from
 * the source is cut from the destination in proportion.
 */
#include "platform/PictureView.h"

#include <algorithm>

namespace platform {

bool PictureView::isValid() const {
    if (bits == nullptr || width <= 0 || height <= 0 || stride < 0) return false;
    const long long rowBytes = static_cast<long long>(width) * 3;
    if (stride < rowBytes) return false;
    // The last row needs no padding: width 3, height 2 and stride 12 need 12 + 9 = 21 bytes.
    const long long needed = static_cast<long long>(stride) * (height - 1) + rowBytes;
    return needed <= static_cast<long long>(size);
}

// Rounds up to a multiple of four: width 3 has 9 bytes, and (9 + 3) & ~3 is 12.
int dibStride(int width) { return ((width * 3) + 3) & ~3; }

std::optional<DrawPlan> planPictureDraw(int pictureWidth, int pictureHeight, PixelRect source,
                                        PixelRect destination) {
    if (source.width <= 0 || source.height <= 0 || destination.width <= 0 ||
        destination.height <= 0)
        return std::nullopt;
    const long long left = std::max<long long>(source.x, 0);
    const long long top = std::max<long long>(source.y, 0);
    const long long right =
        std::min<long long>(static_cast<long long>(source.x) + source.width, pictureWidth);
    const long long bottom =
        std::min<long long>(static_cast<long long>(source.y) + source.height, pictureHeight);
    if (left >= right || top >= bottom) return std::nullopt;
    // Where a source edge falls in the destination, by proportion.
    auto mapX = [&](long long x) {
        // Source x -10 and width 100 drawn to x 0 and width 200: the clipped left edge 0 lands at
        // 10 * 200 / 100 = 20.
        return destination.x + static_cast<int>((x - source.x) * destination.width / source.width);
    };
    auto mapY = [&](long long y) {
        return destination.y +
               static_cast<int>((y - source.y) * destination.height / source.height);
    };
    DrawPlan plan;
    plan.source = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top)};
    plan.destination = {mapX(left), mapY(top), mapX(right) - mapX(left), mapY(bottom) - mapY(top)};
    // When shrinking, a thin visible strip can round to no pixels at all.
    if (plan.destination.width <= 0 || plan.destination.height <= 0) return std::nullopt;
    return plan;
}

} // namespace platform
