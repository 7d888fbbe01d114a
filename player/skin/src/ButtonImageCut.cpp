/*
 * Copies rectangles of three-byte pixels between a skin picture and a button's look. Cutting
 * stores the position after clipping, so pasting needs only the look itself, and clips again
 * because the target may be smaller than the picture it was cut from.
 */
#include "skin/ButtonImageCut.h"

#include <algorithm>
#include <cstring>

namespace skin {

std::optional<ButtonImage> CutButtonImage(const platform::BgrImage& picture,
                                          const BUTTON_MAP& button) {
    // The sums are made in 64 bits because Left + RowWidth can pass the 32-bit range.
    const int64_t x0 = std::max<int64_t>(button.Left, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(button.Left) + button.RowWidth, picture.width);
    // Top 10 and Bottom 13 give y0 = 11 and y1 = 13, so two rows.
    const int64_t y0 = std::max<int64_t>(int64_t(button.Top) + 1, 0);
    const int64_t y1 = std::min<int64_t>(button.Bottom, picture.height); // Bottom - 1 included
    if (x0 >= x1 || y0 >= y1) return std::nullopt;
    ButtonImage image;
    image.Left = int(x0);
    image.Top = int(y0);
    image.Width = int(x1 - x0);
    image.Height = int(y1 - y0);
    const size_t rowBytes = size_t(image.Width) * 3;
    image.Pixels.resize(rowBytes * size_t(image.Height));
    for (int row = 0; row < image.Height; ++row)
        std::memcpy(&image.Pixels[size_t(row) * rowBytes],
                    &picture.pixels[size_t(image.Top + row) * picture.stride() + size_t(x0) * 3],
                    rowBytes);
    return image;
}

bool PasteButtonImage(platform::BgrImage& target, const ButtonImage& image) {
    const int x0 = std::max(image.Left, 0);
    const int x1 = std::min(image.Left + image.Width, target.width);
    const int y0 = std::max(image.Top, 0);
    const int y1 = std::min(image.Top + image.Height, target.height);
    if (x0 >= x1 || y0 >= y1) return false;
    // The source stride stays the look's full width even when fewer columns are copied.
    const size_t sourceStride = size_t(image.Width) * 3;
    for (int y = y0; y < y1; ++y)
        std::memcpy(
            &target.pixels[size_t(y) * target.stride() + size_t(x0) * 3],
            &image.Pixels[size_t(y - image.Top) * sourceStride + size_t(x0 - image.Left) * 3],
            size_t(x1 - x0) * 3);
    return true;
}

} // namespace skin
