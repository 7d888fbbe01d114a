/*
 * Computes the size and place of every band, then ties the bands to memory. For each plane
 * SetupBandGeometry runs sizePlane before placePlane, since a band's position follows from the
 * sizes of the coarser bands. The caller allocates workBufferSize bytes and passes them to
 * LayoutWorkBuffer; until that has run, base and stride are unset and BandRecord::row cannot be
 * used.
 */
#include "BandGeometry.h"

namespace zunder {
namespace {

int32_t roundUp4(int32_t v) { return (v + 3) & ~3; }

struct Size {
    int32_t w;
    int32_t h;
};

void setBand(BandLayout& layout, int plane, int role, int level, Size size) {
    BandRecord& band = layout.bands[size_t(bandNumber(plane, role))];
    band.width = size.w;
    band.height = size.h;
    band.plane = plane;
    band.level = level;
}

// Sizes: split 0 is horizontal only, levels 1-4 split the low part both ways.
void sizePlane(BandLayout& layout, int plane, int32_t planeWidth, int32_t height) {
    setBand(layout, plane, RoleH0, 0, {planeWidth / 2, height});
    Size low{(planeWidth + 1) / 2, height};
    for (int level = 1; level <= 4; ++level) {
        // Low halves round up and high halves round down, so an odd size loses nothing: 243 rows
        // give 122 low and 121 high.
        setBand(layout, plane, roleHH(level), level, {low.w / 2, low.h / 2});
        setBand(layout, plane, roleHL(level), level, {low.w / 2, (low.h + 1) / 2});
        setBand(layout, plane, roleLH(level), level, {(low.w + 1) / 2, low.h / 2});
        low = {(low.w + 1) / 2, (low.h + 1) / 2};
    }
    setBand(layout, plane, RoleLL, 5, low);
}

// Placement from the coarsest level out; the rounding to multiples of 4 leaves gaps.
void placePlane(BandLayout& layout, int plane) {
    auto band = [&](int role) -> BandRecord& {
        return layout.bands[size_t(bandNumber(plane, role))];
    };
    Size region{band(RoleLL).width, band(RoleLL).height};
    for (int level = 4; level >= 1; --level) {
        BandRecord& hl = band(roleHL(level));
        BandRecord& lh = band(roleLH(level));
        BandRecord& hh = band(roleHH(level));
        // At 720 x 288 plane 0 has an LL of 23 x 18, so level 4 puts HL at x 24 and LH at y 20,
        // and the region grows to 46 x 38.
        hl.x = roundUp4(region.w);
        hl.y = 0;
        lh.x = 0;
        lh.y = roundUp4(region.h);
        hh.x = roundUp4(region.w);
        hh.y = roundUp4(region.h);
        region = {roundUp4(region.w) + hl.width, roundUp4(region.h) + lh.height};
    }
    // H0 starts right at the region's edge without rounding: at 720 x 288 its x is 368 in plane 0
    // and 186 in the other two.
    band(RoleH0).x = region.w;
    layout.planeWidth[size_t(plane)] = roundUp4(region.w + band(RoleH0).width);
    layout.planeRows = roundUp4(region.h);
}

size_t roundUp8(size_t bytes) { return (bytes + 7) & ~size_t(7); }

} // namespace

BandLayout SetupBandGeometry(int32_t width, int32_t height) {
    BandLayout layout;
    layout.pictureRows = height;
    for (int plane = 0; plane < 3; ++plane) {
        const int32_t planeWidth = plane == 0 ? width : (width + 1) / 2;
        layout.pictureWidth[size_t(plane)] = planeWidth;
        sizePlane(layout, plane, planeWidth, height);
        placePlane(layout, plane);
    }
    layout.totalCoefficients = 0;
    for (int32_t w : layout.planeWidth)
        layout.totalCoefficients += size_t(w) * size_t(layout.planeRows);
    layout.lineBufferValues = 4 * size_t(layout.planeWidth[0]) + 48;
    // The 8 spare bytes cover the up to 7 that LayoutWorkBuffer skips to align the start.
    layout.workBufferSize =
        8 + roundUp8(2 * layout.totalCoefficients) + roundUp8(2 * layout.lineBufferValues);
    return layout;
}

void LayoutWorkBuffer(BandLayout& layout, uint8_t* workBuffer) {
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(workBuffer) + 7) & ~uintptr_t(7);
    auto* cursor = reinterpret_cast<int16_t*>(aligned);
    layout.lineBuffer = cursor;
    // lineBufferValues and each planeWidth are multiples of 4, so every plane also starts on an
    // 8-byte boundary.
    cursor += layout.lineBufferValues;
    for (size_t plane = 0; plane < 3; ++plane) {
        layout.planes[plane] = cursor;
        cursor += size_t(layout.planeWidth[plane]) * size_t(layout.planeRows);
    }
    // AssignPlaneBases
    for (BandRecord& band : layout.bands) {
        band.base = layout.planes[size_t(band.plane)];
        band.stride = layout.planeWidth[size_t(band.plane)];
    }
}

} // namespace zunder
