/*
 * Runs the skin panel against a small skin written to a temporary program folder, with a host that
 * records what the panel asks of it. Each of the three pictures is a flat grey of its own level,
 * so reading one background pixel in the middle of a button tells which look is pasted there. The
 * tests cover loading with missing, damaged or odd-sized pictures, then press, release, hover and
 * leave with and without a hover picture, and last the layout, the scales and full screen. They
 * use entry numbers directly: 9 is Setup, 10 Play, 14 Stop, 17 Goto, 18 Record and 36 the logo.
 */
#include "skin/ButtonNames.h"
#include "skin/SkinPanel.h"

#include <skintest/SkinTestFiles.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace skin {
namespace {

// A skin of 240 x 180: Play a circle, Stop and Goto push buttons, Record a toggle, the logo,
// and the placed controls.
constexpr std::string_view kMap =
    "[ShapeImagePlay]\r\nTop=10\r\nLeft=20\r\nWidth=40\r\nHeight=30\r\nShape=Circle\r\nType=1\r\n"
    "Hint=Play\r\nHintEnable=1\r\n"
    "[ShapeImageStop]\r\nTop=60\r\nLeft=20\r\nWidth=36\r\nHeight=24\r\nShape=Retangle\r\n"
    "Type=0\r\nHint=Stop\r\nHintEnable=1\r\n"
    "[ShapeImageGoto]\r\nTop=60\r\nLeft=80\r\nWidth=36\r\nHeight=24\r\nShape=Retangle\r\n"
    "Type=0\r\nHint=Go to\r\nHintEnable=0\r\n"
    "[ShapeImageRecord]\r\nTop=100\r\nLeft=20\r\nWidth=48\r\nHeight=24\r\nShape=Retangle\r\n"
    "Type=1\r\n"
    "[ShapeImageLogo]\r\nTop=140\r\nLeft=20\r\nWidth=48\r\nHeight=24\r\nShape=Retangle\r\n"
    "Type=0\r\n"
    "[ShapePaintBoxImage]\r\nTop=10\r\nLeft=120\r\nWidth=96\r\nHeight=72\r\nShape=Retangle\r\n"
    "Type=0\r\n"
    "[ShapeStaticTextDate]\r\nTop=100\r\nLeft=120\r\nWidth=60\r\nHeight=15\r\nShape=Retangle\r\n"
    "Type=0\r\n"
    "[ShapeProgressBarTime]\r\nTop=130\r\nLeft=120\r\nWidth=96\r\nHeight=10\r\nShape=Retangle\r\n"
    "Type=0\r\n"
    "[ShapeMemoInfo]\r\nTop=150\r\nLeft=120\r\nWidth=96\r\nHeight=21\r\nShape=Retangle\r\n"
    "Type=0\r\n";

// Far enough apart that the small errors of JPEG coding can not turn one look into another.
constexpr uint8_t kNormal = 40, kActive = 200, kHover = 120;

// Stands in for the window: it stores each request for a test to check and hands out the latches
// that the test has set.
class RecordingHost final : public SkinHost {
public:
    void ButtonClick(int entry) override {
        // Noted before duringClick runs, so the click is on record even while the pretended dialog
        // sends more events to the panel.
        clicks.push_back(entry);
        if (duringClick) duringClick();
    }
    // The panel asks for these after a click, so a test sets them beforehand, or in duringClick,
    // to pretend that the action latched something.
    SkinLatches Latches() const override { return latches; }
    void PaintForm() override { ++paints; }
    void MoveWindowBy(int dx, int dy) override { moves.push_back({dx, dy}); }
    void ShowHint(const std::string& hint, bool show) override {
        this->hint = hint;
        hintShown = show;
    }

    std::vector<int> clicks;
    std::function<void()> duringClick; // what the click's action does meanwhile (a dialog)
    SkinLatches latches;
    int paints = 0;
    std::vector<std::pair<int, int>> moves;
    std::string hint;
    bool hintShown = false;
};

// Gives each test its own folder, panel and host, so no look, latch or paint count carries over
// from another test.
class SkinPanelTest : public ::testing::Test {
protected:
    // Flat pictures, one level per look, so the look of a button shows in its pixels.
    void writeSkin(bool normal = true, bool hover = true) {
        folder.write("Icon/button.map", kMap);
        folder.writeJpeg("icon/a_allNo.jpg", test::flatPicture(240, 180, kActive));
        if (normal) folder.writeJpeg("icon/d_allNo.jpg", test::flatPicture(240, 180, kNormal));
        if (hover) folder.writeJpeg("icon/b_allNo.jpg", test::flatPicture(240, 180, kHover));
    }
    std::optional<ClientSize> load() {
        // The map goes first, since the images are cut by its rectangles. The result is not
        // checked here, so that tests can leave files out.
        panel.LoadButtonMap(folder.path());
        SkinStart start;
        start.ExeFolder = folder.path();
        start.FormLeft = 30;
        start.FormTop = 20;
        return panel.LoadSkinImages(start);
    }
    // The level of the background in the middle of a button's look.
    int levelOf(int entry) const {
        // Uses unscaled coordinates, which stays right after a resize because SkinBackground
        // itself is never scaled.
        const BUTTON_MAP& b = panel.Buttons[size_t(entry)];
        return test::levelAt(panel.SkinBackground, b.Left + b.Width / 2, b.Top + b.Height / 2);
    }
    // Press and release at the same point, without the pointer move that a real click would
    // usually have before it.
    void click(int x, int y) {
        panel.ImagePowerDownMouseDown(x, y, host);
        panel.ImagePowerDownMouseUp(x, y, host);
    }

    test::ProgramFolder folder;
    SkinPanel panel;
    RecordingHost host;
};

// JPEG is lossy, so a flat level may come back slightly off; 3 either way is far less than the 80
// between two looks.
MATCHER_P(NearLevel, level, "") { return arg >= level - 3 && arg <= level + 3; }

TEST_F(SkinPanelTest, LoadsMapPicturesAndSizesTheWindow) {
    writeSkin();
    EXPECT_EQ(load(), (ClientSize{240, 180}));
    EXPECT_EQ(panel.SkinWidth, 240);
    EXPECT_EQ(panel.SkinHeight, 180);
    EXPECT_EQ(panel.HoverSkin, 1);
    EXPECT_EQ(panel.MemoVisible, 1);
    EXPECT_EQ(panel.CaptionFontSize, 1); // 10 x (180 div 600) would be 0
    // Position from the start values, size from the active picture.
    EXPECT_EQ(panel.Layout.Form, (WindowRect{30, 20, 240, 180}));
    EXPECT_THAT(levelOf(14), NearLevel(kNormal));
    // These are the entries that have an image section in kMap.
    for (int entry : {10, 14, 17, 18, 36}) {
        const BUTTON_MAP& b = panel.Buttons[size_t(entry)];
        EXPECT_TRUE(b.NormalImage && b.ActiveImage && b.HoverImage) << entry;
        EXPECT_EQ(b.HasHover, 1);
    }
    // This entry has a rectangle in the map but is a place for a control, beyond the last entry
    // that gets images.
    EXPECT_FALSE(panel.Buttons[kEntryPaintBoxImage].ActiveImage);
    EXPECT_EQ(panel.Buttons[kEntryPaintBoxImage].HasHover, 0);
}

TEST_F(SkinPanelTest, TooBigAPictureTakesTheMaximisedArea) {
    folder.writeJpeg("icon/a_allNo.jpg", test::flatPicture(1400, 600, kActive));
    SkinStart start;
    start.ExeFolder = folder.path();
    start.Screen = {1280, 1024, 2, 48, 1280, 994};
    // The width 1400 exceeds 1280, so both sides are taken from the screen, even though a height
    // of 600 would have fitted.
    EXPECT_EQ(panel.LoadSkinImages(start), (ClientSize{1280 - 4, 994 - 48}));
    // 600 div 600 is 1, so the font keeps the size 10 it started with.
    EXPECT_EQ(panel.CaptionFontSize, 10);
    // A picture exactly as wide as the maximised area still fits, because the comparison is
    // strict.
    start.Screen = {1280, 1024, 2, 48, 1400, 994};
    EXPECT_EQ(panel.LoadSkinImages(start), (ClientSize{1400, 600}));
}

TEST_F(SkinPanelTest, MissingFilesAreNoCrash) {
    // No map: nothing can be hit, every control shrinks to nothing.
    folder.writeJpeg("icon/a_allNo.jpg", test::flatPicture(240, 180, kActive));
    folder.writeJpeg("icon/d_allNo.jpg", test::flatPicture(240, 180, kNormal));
    EXPECT_FALSE(panel.LoadButtonMap(folder.path()).Found);
    SkinStart start;
    start.ExeFolder = folder.path();
    EXPECT_TRUE(panel.LoadSkinImages(start));
    // Inside Stop if the map were there. Without it the rectangles have size 0, so the press
    // starts a drag.
    panel.ImagePowerDownMouseDown(30, 70, host);
    EXPECT_EQ(panel.WindowDrag, 1);
    EXPECT_EQ(panel.PressedButton, 0);
    const ControlLayout layout = panel.LayoutControls();
    EXPECT_EQ(layout.PanelImageBox, ControlRect{});
    EXPECT_EQ(layout.StaticTextDate, ControlRect{});
    EXPECT_EQ(layout.MemoInfo, ControlRect{});
}

// Loading stops at the active picture, so the normal picture is not read even though it exists.
// The skin size stays at its default of 800 x 600 and the form at the size in the start values.
TEST_F(SkinPanelTest, WithoutTheActivePictureTheDesignSizeStays) {
    writeSkin();
    std::filesystem::remove(folder.path() + "/icon/a_allNo.jpg");
    EXPECT_FALSE(load());
    EXPECT_EQ(panel.SkinWidth, 800);
    EXPECT_EQ(panel.SkinHeight, 600);
    EXPECT_TRUE(panel.SkinBackground.pixels.empty());
    EXPECT_EQ(panel.Layout.Form, (WindowRect{30, 20, 633, 425}));
    // Nothing was cut and there is no background, so there is no look to change.
    EXPECT_FALSE(panel.DrawButtonActive(14));
    click(30, 70); // still dispatched by the map
    EXPECT_EQ(host.clicks, std::vector<int>{14});
}

TEST_F(SkinPanelTest, DamagedOrHugeActivePictureCountsAsMissing) {
    writeSkin();
    folder.write("icon/a_allNo.jpg", "\xff\xd8\xff\xe0 not really a picture");
    EXPECT_FALSE(load());
    // A valid picture whose frame header claims 60000 x 60000 pixels.
    platform::JpegWriter writer;
    auto jpeg = *writer.encode(test::flatPicture(16, 16, 1), 90);
    // Looks for the marker ff c0, which starts the frame header. Height is in the bytes at offsets
    // 5 and 6 and width at 7 and 8, high byte first; ea 60 is 60000. The loop bound keeps offset 8
    // within the data.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = jpeg[i + 7] = 0xea;
            jpeg[i + 6] = jpeg[i + 8] = 0x60;
            break;
        }
    folder.write("icon/a_allNo.jpg", {reinterpret_cast<const char*>(jpeg.data()), jpeg.size()});
    EXPECT_FALSE(load());
}

// The active picture alone is enough for a window size, so loading succeeds. Drawing then has no
// target, but clicks still reach the host.
TEST_F(SkinPanelTest, WithoutTheNormalPictureThereIsNoBackground) {
    writeSkin(/*normal=*/false);
    EXPECT_TRUE(load());
    EXPECT_TRUE(panel.SkinBackground.pixels.empty());
    EXPECT_FALSE(panel.Buttons[14].NormalImage);
    EXPECT_FALSE(panel.DrawButtonActive(14));
    click(30, 70);
    EXPECT_EQ(host.clicks, std::vector<int>{14});
}

TEST_F(SkinPanelTest, PicturesOfDifferentSizesAreClipped) {
    folder.write("Icon/button.map", kMap);
    folder.writeJpeg("icon/a_allNo.jpg", test::flatPicture(240, 180, kActive));
    folder.writeJpeg("icon/d_allNo.jpg", test::flatPicture(50, 70, kNormal));
    folder.writeJpeg("icon/b_allNo.jpg", test::flatPicture(30, 300, kHover));
    EXPECT_TRUE(load());
    EXPECT_EQ(panel.SkinBackground.width, 50);
    // Each look is clipped to its own picture, so the three cuts of one button can differ in size.
    EXPECT_EQ(panel.Buttons[14].NormalImage->Width, 30); // 20 to the picture's edge
    EXPECT_EQ(panel.Buttons[14].NormalImage->Height, 9); // rows 61 to 69
    EXPECT_FALSE(panel.Buttons[17].NormalImage);         // Goto lies right of it
    EXPECT_EQ(panel.Buttons[18].HoverImage->Width, 10);
    // The active cuts come from a larger picture than the background, so pasting has to clip them,
    // and Goto lies wholly outside.
    for (int entry : {10, 14, 17, 18, 36}) {
        panel.DrawButtonActive(entry);
        panel.DrawButtonHover(entry);
        panel.DrawButtonNormal(entry);
    }
    // Column 40, row 65 is part of Stop's normal cut, so the last draw must have put it back over
    // the active one.
    EXPECT_THAT(test::levelAt(panel.SkinBackground, 40, 65), NearLevel(kNormal));
}

TEST_F(SkinPanelTest, CircularButtonPressedOutsideItsCircle) {
    writeSkin();
    load();
    // The circle is 30 x 30 at (20, 10); (22, 12) is in its rectangle, outside the circle.
    panel.ImagePowerDownMouseDown(22, 12, host);
    // The press lights the button without selecting it, which is why the release below runs no
    // click and leaves LastButton at 0.
    EXPECT_EQ(panel.PressedButton, 0);
    EXPECT_THAT(levelOf(10), NearLevel(kActive));
    EXPECT_EQ(host.paints, 1);
    panel.ImagePowerDownMouseUp(22, 12, host);
    EXPECT_TRUE(host.clicks.empty());
    EXPECT_THAT(levelOf(10), NearLevel(kHover)); // restored, under the pointer
    EXPECT_EQ(panel.Buttons[10].Pressed, 0);
    EXPECT_EQ(panel.LastButton, 0);
}

// A press in the corner sets Pressed for a moment. The release has to put back the value from
// before: 1 while Play is latched, 0 once it is not.
TEST_F(SkinPanelTest, CircularButtonPressedOutsideItsCircleKeepsItsLatch) {
    writeSkin(true, /*hover=*/false);
    load();
    panel.SetLatches({true, false, false});
    // SetLatches draws nothing, so the test brings the look in line itself.
    panel.DrawButtonActive(10);
    panel.ImagePowerDownMouseDown(22, 12, host);
    // Released away from any button, so the restoring can not depend on what is under the pointer.
    panel.ImagePowerDownMouseUp(100, 170, host);
    EXPECT_EQ(panel.Buttons[10].Pressed, 1);
    EXPECT_THAT(levelOf(10), NearLevel(kActive));
    panel.SetLatches({false, false, false});
    panel.ImagePowerDownMouseDown(22, 12, host);
    panel.ImagePowerDownMouseUp(22, 12, host);
    EXPECT_THAT(levelOf(10), NearLevel(kNormal));
}

TEST_F(SkinPanelTest, CircularButtonPressedInsideRunsPlayAndCopiesTheLatches) {
    writeSkin();
    load();
    // The order is Playing, AssignMode, Exporting, which end up in Play, Setup and Record.
    host.latches = {true, false, true};
    panel.ImagePowerDownMouseDown(35, 25, host);
    EXPECT_EQ(panel.PressedButton, 10);
    panel.ImagePowerDownMouseUp(35, 25, host);
    EXPECT_EQ(host.clicks, std::vector<int>{10});
    EXPECT_EQ(panel.Buttons[10].Pressed, 1);
    EXPECT_EQ(panel.Buttons[18].Pressed, 1);
    EXPECT_EQ(panel.Buttons[9].Pressed, 0);
    EXPECT_THAT(levelOf(10), NearLevel(kActive)); // latched: keeps its look
    EXPECT_EQ(panel.LastButton, 10);
    // One repaint for the press and one for the release; the click itself adds none.
    EXPECT_EQ(host.paints, 2);
}

// The click needs press and release on the same entry. Stop goes back to normal and still becomes
// LastButton, while Goto is never lit.
TEST_F(SkinPanelTest, PressOnOneButtonReleaseOnAnotherRunsNothing) {
    writeSkin(true, /*hover=*/false);
    load();
    panel.ImagePowerDownMouseDown(30, 70, host);
    EXPECT_THAT(levelOf(14), NearLevel(kActive));
    panel.ImagePowerDownMouseUp(90, 70, host);
    EXPECT_TRUE(host.clicks.empty());
    EXPECT_THAT(levelOf(14), NearLevel(kNormal));
    EXPECT_THAT(levelOf(17), NearLevel(kNormal));
    EXPECT_EQ(panel.LastButton, 14);
}

TEST_F(SkinPanelTest, HitTestsAreStrictAndScaled) {
    writeSkin();
    load();
    // 360 / 240 and 270 / 180 are both 1.5.
    panel.FormResize(360, 270); // scale 1.5
    struct Row {
        int x, y;
        std::vector<int> clicks;
    };
    // Stop spans (20, 60)-(56, 84), at 1.5 (30, 90)-(84, 126).
    const Row rows[] = {
        {31, 91, {14}},
        {83, 125, {14}},
        {30, 100, {}},
        {84, 100, {}},
        {50, 90, {}},
        {50, 126, {}},
        {31, 70, {}},
        // Play's circle: centre (35, 25) x 1.5 = (52, 37); radius 15 at scale 1.5.
        {52, 37, {10}},
        {33, 18, {}},
    };
    for (const Row& row : rows) {
        host.clicks.clear();
        click(row.x, row.y);
        EXPECT_EQ(host.clicks, row.clicks) << row.x << "," << row.y;
    }
}

TEST_F(SkinPanelTest, PressOutsideTheButtonsDragsTheWindow) {
    writeSkin();
    load();
    panel.ImagePowerDownMouseDown(100, 170, host);
    EXPECT_EQ(panel.WindowDrag, 1);
    EXPECT_EQ(host.paints, 0);
    panel.PaintBoxMainMouseMove(110, 165, host);
    ASSERT_EQ(host.moves.size(), 1u);
    // The distance from the press point: 110 - 100 and 165 - 170.
    EXPECT_EQ(host.moves[0], (std::pair<int, int>{10, -5}));
    panel.ImagePowerDownMouseUp(110, 165, host);
    EXPECT_EQ(panel.WindowDrag, 0);
    // The release ended the drag, so this move must not reach the window.
    panel.PaintBoxMainMouseMove(120, 165, host);
    EXPECT_EQ(host.moves.size(), 1u);
}

TEST_F(SkinPanelTest, HoverRepaintsOnlyWhenALookChanges) {
    writeSkin();
    load();
    panel.PaintBoxMainMouseMove(100, 170, host);
    EXPECT_EQ(host.paints, 0);
    panel.PaintBoxMainMouseMove(30, 70, host);
    EXPECT_EQ(host.paints, 1);
    EXPECT_THAT(levelOf(14), NearLevel(kHover));
    EXPECT_EQ(panel.HoverButton, 14);
    EXPECT_EQ(host.hint, "Stop");
    EXPECT_TRUE(host.hintShown);
    // Still inside Stop: it is drawn again, but its look is unchanged and nothing is repainted.
    panel.PaintBoxMainMouseMove(32, 71, host);
    EXPECT_EQ(host.paints, 1);
    panel.PaintBoxMainMouseMove(90, 70, host);
    // Two looks change in this one move, Stop to normal and Goto to hover, and they share a single
    // repaint.
    EXPECT_EQ(host.paints, 2);
    EXPECT_THAT(levelOf(14), NearLevel(kNormal));
    EXPECT_THAT(levelOf(17), NearLevel(kHover));
    EXPECT_EQ(host.hint, "Go to");
    // The text is passed on even when the map has hints switched off for the button; the flag
    // alone says whether to show it.
    EXPECT_FALSE(host.hintShown);
    panel.PaintBoxMainMouseMove(20, 70, host); // on Stop's left edge: outside
    EXPECT_EQ(host.paints, 3);
    EXPECT_THAT(levelOf(17), NearLevel(kNormal));
    EXPECT_THAT(levelOf(14), NearLevel(kNormal));
}

TEST_F(SkinPanelTest, HoverLeavesLatchedTogglesAndTheLogoAlone) {
    writeSkin();
    load();
    panel.SetLatches({false, false, true});
    // Drawn by hand because setting the latch does not change the look.
    panel.DrawButtonActive(18);
    panel.PaintBoxMainMouseMove(40, 110, host);
    panel.PaintBoxMainMouseMove(100, 170, host);
    EXPECT_THAT(levelOf(18), NearLevel(kActive));
    panel.PaintBoxMainMouseMove(40, 150, host);
    EXPECT_THAT(levelOf(36), NearLevel(kNormal));
    // None of the three moves changed a look, so no repaint was asked for.
    EXPECT_EQ(host.paints, 0);
    panel.ImagePowerDownMouseDown(40, 150, host);
    EXPECT_THAT(levelOf(36), NearLevel(kNormal));
    panel.ImagePowerDownMouseUp(40, 150, host);
    // The logo never changes its look, yet its click is dispatched like any other.
    EXPECT_EQ(host.clicks, std::vector<int>{36});
    EXPECT_THAT(levelOf(36), NearLevel(kNormal));
}

// The pointer leaves PaintBoxMain from a lit button (onto the video, a control, off the
// window): the button goes normal, latched toggles and the logo stay as they are, and the
// form repaints only when a look changed.
TEST_F(SkinPanelTest, LeavingThePanelDarkensWhatThePointerLit) {
    writeSkin();
    load();
    panel.SetLatches({false, false, true});
    panel.DrawButtonActive(18);
    panel.PaintBoxMainMouseMove(30, 70, host);
    ASSERT_THAT(levelOf(14), NearLevel(kHover));
    const int paints = host.paints;
    panel.PaintBoxMainMouseLeave(host);
    EXPECT_THAT(levelOf(14), NearLevel(kNormal));
    EXPECT_THAT(levelOf(18), NearLevel(kActive));
    EXPECT_THAT(levelOf(36), NearLevel(kNormal));
    EXPECT_EQ(host.paints, paints + 1);
    // All looks are normal by now apart from the latched one, so a second leave changes nothing.
    panel.PaintBoxMainMouseLeave(host);
    EXPECT_EQ(host.paints, paints + 1);
    // Held down when the pointer leaves: normal until the release.
    panel.ImagePowerDownMouseDown(30, 70, host);
    ASSERT_THAT(levelOf(14), NearLevel(kActive));
    panel.PaintBoxMainMouseLeave(host);
    EXPECT_THAT(levelOf(14), NearLevel(kNormal));
}

TEST_F(SkinPanelTest, WithoutHoverLeavingThePanelRedrawsTheLastButtonNormal) {
    writeSkin(true, /*hover=*/false);
    load();
    panel.ImagePowerDownMouseDown(30, 70, host);
    panel.ImagePowerDownMouseUp(30, 70, host);
    // The release made Stop the LastButton, which is the one button that leaving looks at without
    // a hover picture.
    panel.DrawButtonActive(14); // as a quick second press would leave it
    panel.PaintBoxMainMouseLeave(host);
    EXPECT_THAT(levelOf(14), NearLevel(kNormal));
    host.latches = {false, false, true};
    click(30, 110);
    // Record is now LastButton and lit, but its latch keeps it from being dimmed.
    panel.PaintBoxMainMouseLeave(host);
    EXPECT_THAT(levelOf(18), NearLevel(kActive)); // latched
}

TEST_F(SkinPanelTest, WithoutHoverLeavingTheLastButtonRedrawsItNormal) {
    writeSkin(true, /*hover=*/false);
    load();
    panel.ImagePowerDownMouseDown(30, 70, host);
    panel.DrawButtonActive(14); // as a quick second press would leave it
    panel.ImagePowerDownMouseUp(30, 70, host);
    panel.DrawButtonActive(14);
    const int paints = host.paints;
    // Stop's Bottom is 60 + 24 = 84, and only a point past it counts as beyond.
    panel.PaintBoxMainMouseMove(30, 84, host); // on the bottom edge: not beyond
    EXPECT_THAT(levelOf(14), NearLevel(kActive));
    panel.PaintBoxMainMouseMove(30, 85, host);
    EXPECT_THAT(levelOf(14), NearLevel(kNormal));
    // Without a hover picture the move dims the button in the background but does not ask the host
    // to repaint.
    EXPECT_EQ(host.paints, paints);
}

TEST_F(SkinPanelTest, WithoutHoverALatchedToggleKeepsItsLook) {
    writeSkin(true, /*hover=*/false);
    load();
    host.latches = {false, false, true};
    click(30, 110);
    EXPECT_EQ(host.clicks, std::vector<int>{18});
    EXPECT_THAT(levelOf(18), NearLevel(kActive));
    // Well below Record, which ends at row 124, so without the latch this move would dim it.
    panel.PaintBoxMainMouseMove(30, 170, host);
    EXPECT_THAT(levelOf(18), NearLevel(kActive));
}

// EXPORT's click runs the export dialog, which takes the pointer: the button, not yet latched,
// goes dark meanwhile. Latched by the dialog's OK it shows its latch; after a cancel it is at
// rest, as after any other dialog.
TEST_F(SkinPanelTest, AToggleLatchedByItsClicksDialogShowsItsLatch) {
    struct Case {
        const char* name;
        bool hover;
        bool latched;
        uint8_t level;
    };
    const Case cases[] = {
        {"OK, hover skin", true, true, kActive},
        {"OK, no hover skin", false, true, kActive},
        {"cancelled, hover skin", true, false, kNormal},
        {"cancelled, no hover skin", false, false, kNormal},
    };
    for (const Case& c : cases) {
        // A fresh panel and host per case, since looks and latches from the case before would
        // carry over.
        SkinPanel record;
        RecordingHost dialogHost;
        writeSkin(true, c.hover);
        // Not writing the hover picture is not enough: an earlier case has already left one in the
        // shared folder.
        if (!c.hover) std::filesystem::remove(folder.path() + "/icon/b_allNo.jpg");
        record.LoadButtonMap(folder.path());
        SkinStart start;
        start.ExeFolder = folder.path();
        record.LoadSkinImages(start);
        // The middle of Record: 20 + 48 / 2 and 100 + 24 / 2.
        const auto level = [&] { return test::levelAt(record.SkinBackground, 44, 112); };
        record.PaintBoxMainMouseMove(30, 110, dialogHost);
        // Plays the dialog: the pointer leaves first and the latch is set afterwards, so during
        // the leave Record still counts as unlatched. The panel reads the latches once the click
        // returns, and restoreLook then lights the button if needed.
        dialogHost.duringClick = [&] {
            record.PaintBoxMainMouseLeave(dialogHost);
            dialogHost.latches = {false, false, c.latched};
        };
        record.ImagePowerDownMouseDown(30, 110, dialogHost);
        record.ImagePowerDownMouseUp(30, 110, dialogHost);
        // The window's leave after a click that ran a dialog.
        record.PaintBoxMainMouseLeave(dialogHost);
        EXPECT_EQ(dialogHost.clicks, std::vector<int>{18}) << c.name;
        EXPECT_EQ(record.Buttons[18].Pressed, c.latched) << c.name;
        EXPECT_THAT(level(), NearLevel(c.level)) << c.name;
        // Over it again: latched it stays lit; at rest it lights as any button does.
        record.PaintBoxMainMouseMove(30, 110, dialogHost);
        EXPECT_THAT(level(), NearLevel(c.latched ? kActive : c.hover ? kHover : kNormal)) << c.name;
    }
}

TEST_F(SkinPanelTest, LayoutAtScaleOneAndAHalf) {
    writeSkin();
    load();
    const auto layout = panel.FormResize(360, 270);
    ASSERT_TRUE(layout);
    EXPECT_FLOAT_EQ(panel.ScaleX, 1.5f);
    EXPECT_FLOAT_EQ(panel.ScaleY, 1.5f);
    EXPECT_EQ(layout->PanelImageBox, (ControlRect{180, 15, 144, 108}));
    EXPECT_EQ(layout->PaintBoxImage, (ControlRect{0, 0, 144, 108}));
    // Sizes are cut off, not rounded: 15 * 1.5 = 22.5 becomes 22, as 21 * 1.5 = 31.5 becomes 31
    // for the memo below.
    EXPECT_EQ(layout->StaticTextDate, (ControlRect{180, 150, 90, 22}));
    EXPECT_EQ(layout->ProgressBarTime, (ControlRect{180, 195, 144, 15}));
    EXPECT_EQ(layout->Shape1Top, 211);
    EXPECT_EQ(layout->Shape1Left, 180);
    // 10 * 1.5 * 0.2 + 1 = 4.
    EXPECT_EQ(layout->Shape1Height, 4);
    EXPECT_EQ(layout->MemoInfo, (ControlRect{180, 225, 144, 31}));
    // kMap has no section for it, so its rectangle is empty at any scale.
    EXPECT_EQ(layout->StaticTextSpeed, ControlRect{});
    // The small skin has already brought the font down to 1, and 1 * 1.5 is cut off to 1.
    EXPECT_EQ(layout->FontSize, 1);
    EXPECT_EQ(panel.Layout.Controls[1], layout->StaticTextDate);
}

TEST_F(SkinPanelTest, FullScreenAndBack) {
    writeSkin();
    load();
    // Not in full screen yet, so there is nothing to restore.
    EXPECT_FALSE(panel.N111Click());
    panel.FormResize(240, 180);
    panel.FullScreen1Click(1920, 1080);
    EXPECT_EQ(panel.FullScreenOn, 1);
    // 1920 / 240 = 8 and 1080 / 180 = 6; the two scales need not be equal.
    EXPECT_FLOAT_EQ(panel.ScaleX, 8.0f);
    EXPECT_FLOAT_EQ(panel.ScaleY, 6.0f);
    // The window's own resize on entering full screen must not overwrite the scales.
    EXPECT_FALSE(panel.FormResize(1920, 1080));
    const auto restore = panel.N111Click();
    ASSERT_TRUE(restore);
    EXPECT_EQ(restore->Form, (WindowRect{30, 20, 240, 180}));
    // True because the memo has a size in the map, so its windowed rectangle is not empty.
    EXPECT_TRUE(restore->ShowMemo);
    EXPECT_EQ(panel.FullScreenOn, 0);
    // Leaving full screen does not reset the scales; this resize does.
    const auto layout = panel.FormResize(240, 180);
    ASSERT_TRUE(layout);
    EXPECT_FLOAT_EQ(panel.ScaleX, 1.0f);
    EXPECT_EQ(layout->PanelImageBox, (ControlRect{120, 10, 96, 72}));
}

TEST_F(SkinPanelTest, DrawingReportsLookChangesAndIgnoresStrangeEntries) {
    writeSkin();
    load();
    EXPECT_TRUE(panel.DrawButtonHover(14));
    // The same look again is pasted but reported as no change.
    EXPECT_FALSE(panel.DrawButtonHover(14));
    EXPECT_EQ(panel.LookOf(14), ButtonLook::Hover);
    EXPECT_TRUE(panel.DrawButtonNormal(14));
    // -1, 54 and 1000 are out of range; 0, 46 and 53 are valid entries that never get an image.
    // Neither kind may record a look.
    for (int entry : {-1, 0, 46, 53, 54, 1000}) {
        EXPECT_FALSE(panel.DrawButtonActive(entry)) << entry;
        EXPECT_EQ(panel.LookOf(entry), ButtonLook::Normal);
    }
}

} // namespace
} // namespace skin
