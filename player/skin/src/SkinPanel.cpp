/*
 * Keeps a window's skin in memory: the button table read from the map, the background picture and
 * the look that each button shows in it. The map has to be loaded before the pictures, because its
 * rectangles decide what is cut out of them. Pointer events are hit-tested against the rectangles
 * times ScaleX and ScaleY; a changed look is pasted into SkinBackground at its unscaled place, and
 * the SkinHost is then usually asked to repaint. FormResize and FullScreen1Click set the scales,
 * and after a click the latched toggles take their state from the host.
 */
#include "skin/SkinPanel.h"

#include "skin/ButtonImageCut.h"
#include "skin/ButtonNames.h"
#include "skin/SkinPicture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace skin {
namespace {

// A scaled coordinate truncated to an integer, kept within int so that a hostile map can
// not make the conversion undefined.
int truncated(double value) {
    // Both tests are negated so that a NaN, which fails any comparison, returns here and never
    // reaches the conversion.
    if (!(value > double(INT_MIN))) return INT_MIN;
    if (!(value < double(INT_MAX))) return INT_MAX;
    return int(value);
}

// An entry without a section in the map keeps a size of 0 and gets no images.
bool hasArea(const BUTTON_MAP& button) { return button.Width >= 1 && button.Height >= 1; }

bool canHaveLooks(int entry) { return entry >= 1 && entry <= kEntryLastImage; }

} // namespace

SkinPanel::SkinPanel() : Buttons(MakeNamedButtons()) {}

// The skin:: prefix selects the free function, since the bare name would find this member. Call it
// before LoadSkinImages, which cuts by the rectangles filled in here.
ButtonMapResult SkinPanel::LoadButtonMap(const std::string& exeFolder) {
    const ButtonMapResult result = skin::LoadButtonMap(exeFolder, Buttons);
    MemoVisible = result.MemoVisible;
    return result;
}

// The member pointer selects which of the three looks is filled. Entry 0 is left out, so it has no
// image and drawLook refuses it.
void SkinPanel::cutImages(const platform::BgrImage& picture,
                          std::optional<ButtonImage> BUTTON_MAP::*image) {
    for (int entry = 1; entry <= kEntryLastImage; ++entry) {
        BUTTON_MAP& button = Buttons[size_t(entry)];
        if (hasArea(button)) button.*image = CutButtonImage(picture, button);
    }
}

// Gives the client size the window should take, or nullopt without an active picture. By then the
// old cuts are dropped and Layout holds the start values, so clicks can still be dispatched by the
// map alone.
std::optional<ClientSize> SkinPanel::LoadSkinImages(const SkinStart& start) {
    CaptionFontSize = start.CaptionFontSize;
    // Needs CaptionFontSize from the line above, because the layout derives its font size from it.
    LayoutControls();
    for (int entry = 1; entry <= kEntryLastHit; ++entry) {
        BUTTON_MAP& button = Buttons[size_t(entry)];
        button.HasHover = 0;
        button.NormalImage.reset();
        button.ActiveImage.reset();
        button.HoverImage.reset();
    }
    looks_.fill(ButtonLook::Normal);
    Layout.PaintBoxWidth = PaintBoxMainWidth = start.PaintBoxWidth;
    Layout.PaintBoxHeight = PaintBoxMainHeight = start.PaintBoxHeight;
    Layout.ClientWidth = start.ClientWidth;
    Layout.ClientHeight = start.ClientHeight;
    Layout.Form = {start.FormLeft, start.FormTop, start.ClientWidth, start.ClientHeight};

    // Loaded first because its size becomes the skin size that the scales are computed from. The
    // normal and hover pictures are optional.
    const auto active = LoadSkinPicture(start.ExeFolder, "icon\\a_allNo.jpg");
    if (!active) return std::nullopt;
    SkinHeight = active->height;
    SkinWidth = active->width;
    const ScreenMetrics& screen = start.Screen;
    ClientSize client{SkinWidth, SkinHeight};
    // One side too large replaces both. A 1400 x 600 picture on a maximised area of 1280 x 994,
    // with CxEdge 2 and CyIconAndEdges 48, gives 1276 x 946.
    if (SkinWidth > screen.CxMaximized || SkinHeight > screen.CyMaximized)
        client = {screen.CxMaximized - 2 * screen.CxEdge,
                  screen.CyMaximized - screen.CyIconAndEdges};
    Layout.Form.Width = client.Width;
    Layout.Form.Height = client.Height;
    // Integer division: a picture lower than 600 rows would give 0; a font keeps size 1.
    CaptionFontSize = std::max(1, CaptionFontSize * (SkinHeight / 600));
    cutImages(*active, &BUTTON_MAP::ActiveImage);

    if (auto normal = LoadSkinPicture(start.ExeFolder, "icon\\d_allNo.jpg")) {
        SkinBackground = std::move(*normal);
        // Cut before any look is pasted over the background, as these cuts are what later brings a
        // button back to normal.
        cutImages(SkinBackground, &BUTTON_MAP::NormalImage);
    }
    if (const auto hover = LoadSkinPicture(start.ExeFolder, "icon\\b_allNo.jpg")) {
        HoverSkin = 1;
        // Set from the rectangle, not from a successful cut; drawLook skips an entry whose cut is
        // missing.
        for (int entry = 1; entry <= kEntryLastImage; ++entry)
            Buttons[size_t(entry)].HasHover = hasArea(Buttons[size_t(entry)]);
        cutImages(*hover, &BUTTON_MAP::HoverImage);
    }
    return client;
}

ControlRect SkinPanel::scaled(const BUTTON_MAP& button) const {
    return {truncated(button.Left * double(ScaleX)), truncated(button.Top * double(ScaleY)),
            truncated(button.Width * double(ScaleX)), truncated(button.Height * double(ScaleY))};
}

ControlLayout SkinPanel::LayoutControls() {
    const double sx = ScaleX, sy = ScaleY;
    ControlLayout layout;
    const BUTTON_MAP& image = Buttons[kEntryPaintBoxImage];
    layout.PanelImageBox = scaled(image);
    layout.PaintBoxImage = {0, 0, layout.PanelImageBox.Width, layout.PanelImageBox.Height};
    layout.StaticTextSpeed = scaled(Buttons[kEntryStaticTextSpeed]);
    layout.StaticTextDate = scaled(Buttons[kEntryStaticTextDate]);
    layout.StaticTextTime = scaled(Buttons[kEntryStaticTextTime]);
    layout.StaticTextType = scaled(Buttons[kEntryStaticTextType]);
    layout.ProgressBarTime = scaled(Buttons[kEntryProgressBarTime]);
    layout.MemoInfo = scaled(Buttons[kEntryMemoInfo]);
    const BUTTON_MAP& progress = Buttons[kEntryProgressBarTime];
    // Widened to double before the addition, so large map values can not overflow an int. Top 130
    // and Height 10 at scale 1.5 give 140 * 1.5 + 1 = 211.
    layout.Shape1Top = truncated((double(progress.Top) + progress.Height) * sy + 1);
    layout.Shape1Left = truncated(progress.Left * sx);
    layout.Shape1Height = truncated(progress.Height * sy * 0.2 + 1);
    layout.FontSize = std::max(1, truncated(CaptionFontSize * sy));
    // Keep this order: N111Click finds the memo's rectangle by subtracting entry numbers.
    Layout.Controls = {layout.StaticTextSpeed, layout.StaticTextDate,  layout.StaticTextTime,
                       layout.StaticTextType,  layout.ProgressBarTime, layout.MemoInfo};
    return layout;
}

// Pastes even if the look is the same, but returns true only when the recorded look changes, which
// callers use to decide on a repaint. Without a cut or a background nothing is recorded.
bool SkinPanel::drawLook(int entry, const std::optional<ButtonImage> BUTTON_MAP::*image,
                         ButtonLook look) {
    if (entry < 0 || entry >= kButtonCount) return false;
    const std::optional<ButtonImage>& cut = Buttons[size_t(entry)].*image;
    if (!cut || SkinBackground.pixels.empty()) return false;
    PasteButtonImage(SkinBackground, *cut);
    return std::exchange(looks_[size_t(entry)], look) != look;
}

bool SkinPanel::DrawButtonActive(int entry) {
    return drawLook(entry, &BUTTON_MAP::ActiveImage, ButtonLook::Active);
}
bool SkinPanel::DrawButtonNormal(int entry) {
    return drawLook(entry, &BUTTON_MAP::NormalImage, ButtonLook::Normal);
}
bool SkinPanel::DrawButtonHover(int entry) {
    return drawLook(entry, &BUTTON_MAP::HoverImage, ButtonLook::Hover);
}

ButtonLook SkinPanel::LookOf(int entry) const {
    return entry >= 0 && entry < kButtonCount ? looks_[size_t(entry)] : ButtonLook::Normal;
}

// Sets flags without drawing; the caller has to bring the looks in line.
void SkinPanel::SetLatches(const SkinLatches& latches) {
    Buttons[kEntryPlay].Pressed = latches.Playing;
    Buttons[kEntrySetup].Pressed = latches.AssignMode;
    Buttons[kEntryRecord].Pressed = latches.Exporting;
}

// Strict on all four edges, so a point on an edge is outside and a rectangle of size 0 can not be
// hit.
bool SkinPanel::insideScaled(const BUTTON_MAP& button, int x, int y) const {
    const double sx = ScaleX, sy = ScaleY;
    return button.Top * sy < y && y < button.Bottom * sy && button.Left * sx < x &&
           x < button.Right * sx;
}

// Not the negation of insideScaled: a point exactly on an edge is neither inside nor beyond.
bool SkinPanel::beyondScaled(const BUTTON_MAP& button, int x, int y) const {
    const double sx = ScaleX, sy = ScaleY;
    return y < button.Top * sy || y > button.Bottom * sy || x < button.Left * sx ||
           x > button.Right * sx;
}

// Compares squared distances from the centre. At scale 1 a circle of Diameter 30 at (20, 10) has
// its centre at (35, 25) and r * r = 225; the point (22, 12) gives 13 * 13 * 2 = 338 and misses.
bool SkinPanel::insideCircle(const BUTTON_MAP& button, int x, int y) const {
    const double sx = ScaleX, sy = ScaleY;
    const double r = button.Diameter / 2;
    const double dx = truncated((int64_t(button.Width / 2) + button.Left) * sx - x);
    const double dy = truncated((int64_t(button.Height / 2) + button.Top) * sy - y);
    return r * r * (sx + sy) * 0.5 > dx * dx + dy * dy;
}

// Where rectangles overlap, the lowest entry wins.
int SkinPanel::hitEntry(int x, int y) const {
    for (int entry = 0; entry <= kEntryLastHit; ++entry)
        if (insideScaled(Buttons[size_t(entry)], x, y)) return entry;
    return -1;
}

void SkinPanel::ImagePowerDownMouseDown(int x, int y, SkinHost& host) {
    missedCircle_ = 0;
    const int entry = hitEntry(x, y);
    if (entry < 0) {
        DragOriginX = x;
        DragOriginY = y;
        WindowDrag = 1;
        return;
    }
    BUTTON_MAP& button = Buttons[size_t(entry)];
    if (button.Circular && !insideCircle(button, x, y)) {
        missedCircle_ = entry;
        // Saved before Pressed is overwritten below, so that the release can put a latch back.
        missedCirclePressed_ = button.Pressed;
    } else {
        PressedButton = entry;
    }
    button.Pressed = 1;
    if (entry != kEntryLogo) DrawButtonActive(entry);
    host.PaintForm();
}

// Picks the look after a release. With a hover picture the button goes to hover, and the next move
// or leave turns it normal if the pointer is elsewhere.
void SkinPanel::restoreLook(int entry) {
    const BUTTON_MAP& button = Buttons[size_t(entry)];
    if (!button.IsPushButton() && button.Pressed) {
        // A latched toggle shows its latch. A dialog its click ran took the pointer and darkened
        // the button while it was not yet latched (EXPORT, whose latch follows the dialog's OK).
        if (entry != kEntryLogo) DrawButtonActive(entry);
        return;
    }
    if (HoverSkin && entry != kEntryLogo)
        DrawButtonHover(entry);
    else
        DrawButtonNormal(entry);
}

void SkinPanel::ImagePowerDownMouseUp(int x, int y, SkinHost& host) {
    WindowDrag = 0;
    // Cleared before the click runs, so pointer events that arrive during a dialog find no button
    // held.
    const int pressed = std::exchange(PressedButton, 0);
    const int entry = hitEntry(x, y);
    if (entry >= 0) {
        // Cleared before the click; SetLatches then sets it again for a toggle that the action
        // left latched.
        Buttons[size_t(entry)].Pressed = 0;
        if (entry == pressed) {
            host.ButtonClick(entry);
            SetLatches(host.Latches());
        }
    }
    // With nothing held this is entry 0, which has no images, so nothing is drawn.
    restoreLook(pressed);
    if (missedCircle_ != 0 && missedCircle_ != pressed) {
        // Drawn active at the press but never selected: back to how it was.
        Buttons[size_t(missedCircle_)].Pressed = missedCirclePressed_;
        restoreLook(missedCircle_);
    }
    missedCircle_ = 0;
    if (pressed != 0) LastButton = pressed;
    host.PaintForm();
}

// The logo and latched toggles keep their look whatever the pointer does.
bool SkinPanel::followsPointer(int entry) const {
    const BUTTON_MAP& button = Buttons[size_t(entry)];
    return entry != kEntryLogo && (button.IsPushButton() || !button.Pressed);
}

// Used when the skin has no hover picture. Play and Setup are left alone even when they are not
// latched.
void SkinPanel::dimLastButton() {
    if (LastButton <= 0 || LastButton >= kButtonCount) return;
    const BUTTON_MAP& last = Buttons[size_t(LastButton)];
    const bool latched = !last.IsPushButton() && last.Pressed;
    if (LastButton != kEntryPlay && LastButton != kEntrySetup && !latched)
        DrawButtonNormal(LastButton);
}

void SkinPanel::PaintBoxMainMouseMove(int x, int y, SkinHost& host) {
    if (WindowDrag) host.MoveWindowBy(x - DragOriginX, y - DragOriginY);
    if (!HoverSkin) {
        if (LastButton > 0 && LastButton < kButtonCount &&
            beyondScaled(Buttons[size_t(LastButton)], x, y))
            dimLastButton();
        return;
    }
    bool changed = false;
    for (int entry = 0; entry <= kEntryLastHit; ++entry) {
        BUTTON_MAP& button = Buttons[size_t(entry)];
        if (!button.HasHover) continue;
        const bool mayChange = followsPointer(entry);
        if (!insideScaled(button, x, y)) {
            // The draw call stands left of the || because a change already noted would otherwise
            // short-circuit it and leave this button lit.
            if (mayChange) changed = DrawButtonNormal(entry) || changed;
            continue;
        }
        // While the button hovered last is also the one held, no hover look is drawn, so the
        // active look of the press stays.
        if (HoverButton == PressedButton) continue;
        // In the corners of a circular button HoverButton stays as it was, though the hint and the
        // hover look still apply.
        if (!button.Circular || insideCircle(button, x, y)) HoverButton = entry;
        if (canHaveLooks(entry)) host.ShowHint(button.Hint, button.HintEnable != 0);
        if (mayChange) changed = DrawButtonHover(entry) || changed;
    }
    if (changed) host.PaintForm();
}

void SkinPanel::PaintBoxMainMouseLeave(SkinHost& host) {
    if (!HoverSkin) {
        if (LookOf(LastButton) != ButtonLook::Normal) dimLastButton();
        return;
    }
    bool changed = false;
    for (int entry = 0; entry <= kEntryLastHit; ++entry)
        if (Buttons[size_t(entry)].HasHover && followsPointer(entry) &&
            LookOf(entry) != ButtonLook::Normal)
            changed = DrawButtonNormal(entry) || changed;
    if (changed) host.PaintForm();
}

// Ignored in full screen, where the scales come from the screen size. The difference between paint
// box and client area at the start is kept as a fixed margin.
std::optional<ControlLayout> SkinPanel::FormResize(int clientWidth, int clientHeight) {
    if (FullScreenOn) return std::nullopt;
    PaintBoxMainWidth = clientWidth + (Layout.PaintBoxWidth - Layout.ClientWidth);
    PaintBoxMainHeight = clientHeight + (Layout.PaintBoxHeight - Layout.ClientHeight);
    ScaleX = float(PaintBoxMainWidth) / float(SkinWidth);
    ScaleY = float(PaintBoxMainHeight) / float(SkinHeight);
    return LayoutControls();
}

void SkinPanel::FullScreen1Click(int screenWidth, int screenHeight) {
    FullScreenOn = 1;
    PaintBoxMainWidth = screenWidth;
    PaintBoxMainHeight = screenHeight;
    ScaleX = float(screenWidth) / float(SkinWidth);
    ScaleY = float(screenHeight) / float(SkinHeight);
}

// Leaves the scales as full screen set them, so a FormResize has to follow. The memo's rectangle
// is still the windowed one, because FullScreen1Click does not touch Layout.
std::optional<WindowRestore> SkinPanel::N111Click() {
    if (!FullScreenOn) return std::nullopt;
    FullScreenOn = 0;
    const ControlRect& memo = Layout.Controls[kEntryMemoInfo - kEntryStaticTextSpeed];
    return WindowRestore{Layout.Form, memo.Width != 0 && memo.Height != 0};
}

} // namespace skin
