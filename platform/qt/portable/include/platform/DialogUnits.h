#pragma once
// Dialog units to pixels, as MapDialogRect does: x = dlu x baseX / 4, y = dlu x baseY / 8,
// rounded to the nearest pixel. The base units belong to the dialog's font; the defaults are
// those of the 8-point system dialog font at 96 dpi (6 x 13), fixed so layouts do not change
// with the desktop font. dialogUnitsForFont (Qt) measures another font.
namespace platform {

// A rectangle of a dialog template in dialog units, or the pixels it maps to.
struct DialogRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DialogRect&) const = default;
};

struct DialogUnits {
    int baseX = 6;
    int baseY = 13;

    int toPixelsX(int dlu) const { return mulDiv(dlu, baseX, 4); }
    int toPixelsY(int dlu) const { return mulDiv(dlu, baseY, 8); }

    // MapDialogRect: each edge mapped by itself, so controls that meet in dialog units meet in
    // pixels.
    DialogRect toPixels(const DialogRect& r) const {
        const int left = toPixelsX(r.x), top = toPixelsY(r.y);
        return {left, top, toPixelsX(r.x + r.width) - left, toPixelsY(r.y + r.height) - top};
    }
    // The size mapped by itself, as the playback dialog places its controls: a pixel more or
    // less than toPixels where the two edges round apart (15 units high at 245: 24, not 25).
    DialogRect toPixelsBySize(const DialogRect& r) const {
        return {toPixelsX(r.x), toPixelsY(r.y), toPixelsX(r.width), toPixelsY(r.height)};
    }

    // MulDiv: the product rounded half away from zero.
    static int mulDiv(int value, int numerator, int denominator) {
        const long long product = static_cast<long long>(value) * numerator;
        const long long half = denominator / 2;
        return static_cast<int>(product >= 0 ? (product + half) / denominator
                                             : -((-product + half) / denominator));
    }
};

} // namespace platform
