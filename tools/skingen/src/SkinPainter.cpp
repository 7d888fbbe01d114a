/*
 * Draws the whole skin with shape calls on one Raster. The background goes down first, then each
 * button's body and icon over it in the chosen look; the look is passed to the button path alone,
 * so the background comes out the same in all three pictures. Each button is drawn under a clip
 * box equal to imageArea, which confines look-dependent pixels to the area the player cuts.
 * Positions come from the layout tables, while colours and icon shapes are fixed here.
 */
#include "SkinPainter.h"

#include "BitmapFont.h"

#include <array>
#include <cmath>

namespace skingen {
namespace {

constexpr Rgb kScreenTop{27, 31, 38};
constexpr Rgb kScreenBottom{16, 18, 23};
constexpr Rgb kBarTop{40, 45, 54};
constexpr Rgb kBarBottom{28, 32, 39};
constexpr Rgb kPanel{23, 26, 32};
constexpr Rgb kPanelEdge{44, 49, 58};
constexpr Rgb kWell{10, 12, 15};
constexpr Rgb kWellEdge{50, 56, 66};
constexpr Rgb kTitle{124, 135, 150};
constexpr Rgb kModel{138, 148, 163};
constexpr Rgb kWhite{255, 255, 255};

struct LookColours {
    Ramp body;
    Rgb edge;
    Rgb ink;
};

Ramp accentRamp(Accent accent) {
    switch (accent) {
    case Accent::Green: return {{58, 170, 96}, {33, 120, 64}};
    case Accent::Amber: return {{226, 162, 52}, {178, 120, 24}};
    case Accent::Red: return {{220, 70, 60}, {168, 44, 36}};
    case Accent::Blue: break;
    }
    return {{52, 130, 218}, {32, 96, 176}};
}

// Only Active uses the entry's accent; Hover and Normal give the same greys to every button. An
// active edge is the ramp's top colour, so it merges with the body at the top and shows as a
// lighter rim lower down.
LookColours coloursOf(const SkinEntry& entry, Look look) {
    switch (look) {
    case Look::Active: {
        const Ramp ramp = accentRamp(entry.accent);
        return {ramp, ramp.top, kWhite};
    }
    case Look::Hover: return {{{76, 85, 99}, {58, 66, 78}}, {112, 140, 178}, kWhite};
    case Look::Normal: break;
    }
    return {{{58, 65, 76}, {44, 50, 59}}, {75, 83, 96}, {213, 219, 227}};
}

// cx and cy are the middle of the bounding box, not the centre of mass, so callers shift a lone
// arrow to make it look centred. With cx 434, w 14 and right true, back is 427 and tip is 441.
void triangle(Raster& raster, double cx, double cy, double w, double h, bool right, Rgb ink) {
    const double tip = right ? cx + w / 2 : cx - w / 2;
    const double back = right ? cx - w / 2 : cx + w / 2;
    const std::array<Point, 3> corners{{{back, cy - h / 2}, {back, cy + h / 2}, {tip, cy}}};
    raster.fillPolygon(corners, ink);
}

void bar(Raster& raster, double cx, double cy, double w, double h, Rgb ink) {
    raster.fillRoundedRect(cx - w / 2, cy - h / 2, w, h, 0.5, Ramp::flat(ink));
}

// The grid always fills 20 x 20 pixels around the centre, and the cells take what the gaps leave:
// side 2 gives (20 - 2) / 2 = 9 pixels, side 4 with its narrower gap (20 - 4.5) / 4 = 3.875.
void splitGrid(Raster& raster, double cx, double cy, int side, Rgb ink) {
    const double total = 20, gap = side == 4 ? 1.5 : 2.0;
    const double cell = (total - gap * (side - 1)) / side;
    const double x0 = cx - total / 2, y0 = cy - total / 2;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            raster.fillRoundedRect(x0 + column * (cell + gap), y0 + row * (cell + gap), cell, cell,
                                   0.8, Ramp::flat(ink));
}

void powerSymbol(Raster& raster, double cx, double cy, Rgb ink) {
    const double outer = 8.5, inner = 6.3;
    raster.fillShape(
        cx - outer, cy - outer, cx + outer, cy + outer,
        [=](double x, double y) {
            const double dx = x - cx, dy = y - cy, d = dx * dx + dy * dy;
            const bool ring = d <= outer * outer && d >= inner * inner;
            // y grows downwards, so dy < 0 is the upper half. The ring is open there for 4 pixels
            // either side of the middle, and the bar drawn next stands in that opening from cy -
            // 10 to cy.
            const bool gap = dy < 0 && std::abs(dx) < 4.0;
            return ring && !gap;
        },
        Ramp::flat(ink));
    bar(raster, cx, cy - 5, 2.4, 10, ink);
}

} // namespace

// Also true for the wordmark and the caption, which have image areas but are painted with the
// background; paintButton skips them itself.
bool SkinPainter::isButton(const SkinEntry& entry) { return entry.icon != Icon::None; }

// For channel 1, with top 172 and height 36, this is rows 173 to 207; row 172 keeps the background
// in every look.
PixelBox SkinPainter::imageArea(const SkinEntry& entry) {
    return {entry.left, entry.top + 1, entry.width, entry.height - 1};
}

Raster SkinPainter::paint(Look look) {
    Raster raster(kSkinWidth, kSkinHeight, kScreenBottom);
    paintBackground(raster);
    for (const SkinEntry& entry : skinEntries())
        if (isButton(entry)) paintButton(raster, entry, look);
    return raster;
}

void SkinPainter::paintBackground(Raster& raster) {
    raster.fillRect({0, 0, kSkinWidth, kSkinHeight}, {kScreenTop, kScreenBottom});
    const SkinPanel& topBar = skinPanels()[0];
    raster.fillRect({topBar.left, topBar.top, topBar.width, topBar.height}, {kBarTop, kBarBottom});
    raster.fillRect({0, topBar.height - 1, kSkinWidth, 1}, Ramp::flat({10, 12, 15}));
    for (const SkinPanel& panel : skinPanels().subspan(1)) {
        raster.fillRoundedRect(panel.left, panel.top, panel.width, panel.height, 10,
                               Ramp::flat(kPanel));
        raster.strokeRoundedRect(panel.left, panel.top, panel.width, panel.height, 10, 1,
                                 kPanelEdge);
    }
    for (const SkinTitle& title : skinTitles())
        raster.drawText(title.left, title.top, title.text, 2, kTitle);
    for (const SkinEntry& entry : skinEntries()) {
        if (entry.icon == Icon::None) {
            // A well under each placed control, one pixel wider all round.
            raster.fillRoundedRect(entry.left - 2, entry.top - 2, entry.width + 4, entry.height + 4,
                                   4, Ramp::flat(kWellEdge));
            // The edge shape reaches 2 pixels past the control and this one 1 pixel, so a
            // one-pixel rim stays visible. A control at 708, 72 of 228 x 28 gets an edge from 706,
            // 70 and a well from 707, 71.
            raster.fillRect({entry.left - 1, entry.top - 1, entry.width + 2, entry.height + 2},
                            Ramp::flat(kWell));
        } else if (entry.icon == Icon::Wordmark) {
            paintWordmark(raster, entry);
        } else if (entry.icon == Icon::Caption) {
            raster.drawText(entry.left, entry.top + 11, entry.label, 2, kModel);
        }
    }
}

void SkinPainter::paintWordmark(Raster& raster, const SkinEntry& entry) {
    const double x = entry.left + 2, y = entry.top + 2, size = entry.height - 4;
    raster.fillRoundedRect(x, y, size, size, 8, accentRamp(Accent::Blue));
    triangle(raster, x + size / 2 + 2, y + size / 2, 12, 14, true, kWhite);
    raster.drawText(int(x + size + 10), entry.top + 8, "VISTREL", 3, kWhite);
}

void SkinPainter::paintButton(Raster& raster, const SkinEntry& entry, Look look) {
    // This must come before setClip: a return after it would leave the clip box set for the next
    // button.
    if (entry.icon == Icon::Wordmark || entry.icon == Icon::Caption) return;
    const LookColours colours = coloursOf(entry, look);
    raster.setClip(imageArea(entry));
    if (entry.circle) {
        // The extra 0.5 centres the circle in the image area, which starts one row below top. For
        // the power button (top 6, size 36) cy is 24.5 and r is 16.5, so it spans 8 to 41 inside 7
        // to 42.
        const double cx = entry.left + entry.width / 2.0, cy = entry.top + entry.height / 2.0 + 0.5;
        const double r = entry.width / 2.0 - 1.5;
        raster.fillCircle(cx, cy, r, Ramp::flat(colours.edge));
        raster.fillCircle(cx, cy, r - 1.2, colours.body);
    } else {
        // These offsets leave a one-pixel margin inside the image area on all four sides. The body
        // is inset by one more pixel with a radius smaller by one, so the rim keeps its width
        // round the corners.
        const double x = entry.left + 1, y = entry.top + 2, w = entry.width - 2,
                     h = entry.height - 3;
        raster.fillRoundedRect(x, y, w, h, 6, Ramp::flat(colours.edge));
        raster.fillRoundedRect(x + 1, y + 1, w - 2, h - 2, 5, colours.body);
    }
    paintIcon(raster, entry, look, colours.ink);
    raster.clearClip();
}

void SkinPainter::paintIcon(Raster& raster, const SkinEntry& entry, Look look, Rgb ink) {
    const double cx = entry.left + entry.width / 2.0, cy = entry.top + entry.height / 2.0 + 0.5;
    const PixelBox box{entry.left, entry.top + 1, entry.width, entry.height};
    switch (entry.icon) {
    case Icon::Label: raster.drawTextCentred(box, entry.label, 2, ink); break;
    case Icon::Power: powerSymbol(raster, cx, cy, ink); break;
    case Icon::Play: triangle(raster, cx + 2, cy, 14, 16, true, ink); break;
    case Icon::ReversePlay: triangle(raster, cx, cy, 12, 14, false, ink); break;
    case Icon::Stop: bar(raster, cx, cy, 12, 12, ink); break;
    case Icon::Rewind:
        triangle(raster, cx - 5, cy, 10, 14, false, ink);
        triangle(raster, cx + 5, cy, 10, 14, false, ink);
        break;
    case Icon::FastForward:
        triangle(raster, cx - 5, cy, 10, 14, true, ink);
        triangle(raster, cx + 5, cy, 10, 14, true, ink);
        break;
    case Icon::SkipBack:
        bar(raster, cx - 10, cy, 2.5, 14, ink);
        triangle(raster, cx - 2, cy, 10, 14, false, ink);
        triangle(raster, cx + 7, cy, 10, 14, false, ink);
        break;
    case Icon::SkipForward:
        triangle(raster, cx - 7, cy, 10, 14, true, ink);
        triangle(raster, cx + 2, cy, 10, 14, true, ink);
        bar(raster, cx + 10, cy, 2.5, 14, ink);
        break;
    case Icon::Split4: splitGrid(raster, cx, cy, 2, ink); break;
    case Icon::Split9: splitGrid(raster, cx, cy, 3, ink); break;
    case Icon::Split16: splitGrid(raster, cx, cy, 4, ink); break;
    case Icon::Record: {
        // Dot, spacing and text are centred as one group: a text 70 pixels wide makes 12 + 10 + 70
        // = 92, so the dot's left edge is 46 pixels left of cx.
        const int textWidth = BitmapFont::textWidth(entry.label, 2);
        const double dot = 6, spacing = 10;
        const double start = cx - (2 * dot + spacing + textWidth) / 2;
        // The record button's active body is itself red, so a red dot would hardly show on it;
        // that look gets a white one.
        raster.fillCircle(start + dot, cy, dot,
                          Ramp::flat(look == Look::Active ? kWhite : Rgb{232, 76, 64}));
        raster.drawText(int(start + 2 * dot + spacing), int(cy) - 7, entry.label, 2, ink);
        break;
    }
    case Icon::None:
    case Icon::Wordmark:
    case Icon::Caption: break;
    }
}

} // namespace skingen
