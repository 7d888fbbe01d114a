#pragma once
// Dialog units to pixels, as MapDialogRect does: x = dlu x baseX / 4, y = dlu x baseY / 8,
// rounded to the nearest pixel. The base units belong to the dialog's font; the defaults are
// those of the 8-point system dialog font at 96 dpi (6 x 13), fixed so layouts do not change
// with the desktop font. dialogUnitsForFont (Qt) measures another font.
namespace platform {

struct DialogUnits {
    int baseX = 6;
    int baseY = 13;

    int toPixelsX(int dlu) const { return mulDiv(dlu, baseX, 4); }
    int toPixelsY(int dlu) const { return mulDiv(dlu, baseY, 8); }

    // MulDiv: the product rounded half away from zero.
    static int mulDiv(int value, int numerator, int denominator) {
        const long long product = static_cast<long long>(value) * numerator;
        const long long half = denominator / 2;
        return static_cast<int>(product >= 0 ? (product + half) / denominator
                                             : -((-product + half) / denominator));
    }
};

} // namespace platform
