// The skin on the main form: the buttons run the form's handlers, the layout places the video
// area, and the form's latches and button looks meet the skin's.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <platform/JpegWriter.h>
#include <skin/ButtonNames.h>

#include <playertest/PlayerTestSupport.h>

namespace {

using player_test::FormHarness;
using player_test::TempFolder;

// Positions are pixels of the 360 x 240 pictures, and the clicks in the tests below are picked
// from them. Play covers x 10 to 58 and y 50 to 74, so (30, 60) lands on it; (30, 100) lands on
// 9Division and (30, 140) on Stop. Moving a section means moving those points too. Setup is left
// out on purpose of the key test, which needs a button without a place.
constexpr const char* kMap =
    "[ShapeImagePowerDown]\nTop=10\nLeft=10\nWidth=24\nHeight=24\nShape=Circle\nType=0\n"
    "[ShapeImagePlay]\nTop=50\nLeft=10\nWidth=48\nHeight=24\nShape=Retangle\nType=1\n"
    "[ShapeImage9Division]\nTop=90\nLeft=10\nWidth=48\nHeight=24\nShape=Retangle\nType=0\n"
    "[ShapeImageStop]\nTop=130\nLeft=10\nWidth=48\nHeight=24\nShape=Retangle\nType=0\n"
    "[ShapePaintBoxImage]\nTop=12\nLeft=100\nWidth=240\nHeight=180\nShape=Retangle\nType=0\n"
    "[ShapeProgressBarTime]\nTop=200\nLeft=100\nWidth=240\nHeight=10\nShape=Retangle\nType=0\n";

// A program folder holding the skin: the map and three flat pictures of 360 x 240.
struct SkinFolder {
    // The form looks for its skin while the harness is being built, so a SkinFolder has to exist
    // before the FormHarness that gets its path.
    SkinFolder() {
        std::filesystem::create_directories(folder.file("icon"));
        std::ofstream(folder.file("icon/button.map"), std::ios::binary) << kMap;
        const uint8_t levels[] = {200, 40, 120};
        const char* names[] = {"icon/a_allNo.jpg", "icon/d_allNo.jpg", "icon/b_allNo.jpg"};
        for (int i = 0; i < 3; ++i) {
            // Three bytes per pixel, all of one grey; each picture gets its own level, so the
            // three files differ.
            platform::BgrImage picture{360, 240, std::vector<uint8_t>(360 * 240 * 3, levels[i])};
            const auto jpeg = platform::JpegWriter().encode(picture, 95);
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before any form reads it.
            std::ofstream(folder.file(names[i]), std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
        }
    }
    TempFolder folder;
};

// Both calls take the same point, and the form finds the button from the coordinates: these two
// handlers serve the whole skin, not just the power button.
void click(player::TKRMMainForm& form, int x, int y) {
    form.ImagePowerDownMouseDown(x, y);
    form.ImagePowerDownMouseUp(x, y);
}

TEST(SkinOnTheForm, LoadsTheSkinAndLaysOutTheVideoArea) {
    SkinFolder skin;
    FormHarness h(false, skin.folder.str());
    ASSERT_TRUE(h.form->SkinClientSize);
    EXPECT_EQ(h.form->SkinClientSize->Width, 360);
    EXPECT_EQ(h.form->Skin.HoverSkin, 1);
    // At the pictures' own size the scale is 1, so the map's numbers come back unchanged, and a
    // cell is a quarter of the video area: 240 / 4 = 60.
    h.form->FormResize(360, 240);
    EXPECT_EQ(h.form->PaintBoxImage.Width, 240);
    EXPECT_EQ(h.form->PaintBoxImage.Height, 180);
    EXPECT_EQ(h.form->CellWidth, 60);
    // The rectangle is left, top, width, height, whereas the map lists Top first.
    EXPECT_EQ(h.form->ControlsLayout.PanelImageBox, (skin::ControlRect{100, 12, 240, 180}));
    EXPECT_EQ(h.form->ProgressBarTime.Left, 100);
    EXPECT_EQ(h.form->ProgressBarTime.Width, 240);
    // Twice the size doubles the layout: the width becomes 480, and the height 360 gives cells of
    // 360 / 4 = 90.
    h.form->FormResize(720, 480);
    EXPECT_EQ(h.form->PaintBoxImage.Width, 480);
    EXPECT_EQ(h.form->CellHeight, 90);
}

// Opening starts playback, so the first click on Play pauses and the next one resumes. The harness
// has no thread here, which leaves the command set by Stop in place to be read.
TEST(SkinOnTheForm, ButtonsRunTheirHandlers) {
    SkinFolder skin;
    FormHarness h(false, skin.folder.str());
    h.open("a.dvr");
    EXPECT_EQ(h.form->Playing.load(), 1);
    click(*h.form, 30, 60); // Play
    EXPECT_EQ(h.form->Playing.load(), 0);
    EXPECT_EQ(h.form->Skin.Buttons[skin::kEntryPlay].Pressed, 0);
    EXPECT_EQ(h.form->LastButton, skin::kEntryPlay);
    click(*h.form, 30, 100); // 9Division
    EXPECT_EQ(h.form->SplitSide.load(), 3);
    click(*h.form, 30, 60);
    EXPECT_EQ(h.form->Playing.load(), 1);
    EXPECT_EQ(h.form->Skin.Buttons[skin::kEntryPlay].Pressed, 1);
    EXPECT_EQ(h.form->Skin.LookOf(skin::kEntryPlay), skin::ButtonLook::Active);
    click(*h.form, 30, 140); // Stop
    EXPECT_EQ(h.form->Playing.load(), 0);
    EXPECT_EQ(h.form->PlayCommand.load(), player::kCommandStepForward);
}

TEST(SkinOnTheForm, KeysLeaveTheLooksTheMouseLeaves) {
    SkinFolder skin;
    // A new harness for each round, so that the key and the mouse start from the same state.
    for (const bool viaKey : {false, true}) {
        FormHarness h(false, skin.folder.str());
        h.open("a.dvr");
        auto press = [&](int entry, int x, int y) {
            if (viaKey)
                h.form->KeyButtonClick(entry);
            else
                click(*h.form, x, y);
        };
        press(skin::kEntryPlay, 30, 60); // pause: unlit (the mouse, still over it, hovers)
        EXPECT_NE(h.form->Skin.LookOf(skin::kEntryPlay), skin::ButtonLook::Active) << viaKey;
        EXPECT_EQ(h.form->Skin.Buttons[skin::kEntryPlay].Pressed, 0) << viaKey;
        press(skin::kEntryPlay, 30, 60); // play again
        EXPECT_EQ(h.form->Playing.load(), 1);
        EXPECT_EQ(h.form->Skin.LookOf(skin::kEntryPlay), skin::ButtonLook::Active) << viaKey;
        EXPECT_EQ(h.form->Skin.Buttons[skin::kEntryPlay].Pressed, 1) << viaKey;
        // The form reports the latch to the harness's recording skin as well as keeping it in its
        // own Skin, so both are checked.
        EXPECT_TRUE(h.skin.latches[skin::kEntryPlay]) << viaKey;
    }
    // Setup (A) has no place on this small skin: the key still lights its latch.
    FormHarness h(false, skin.folder.str());
    h.open("a.dvr");
    h.form->KeyButtonClick(skin::kEntrySetup);
    EXPECT_EQ(h.form->AssignMode, 1);
    EXPECT_TRUE(h.skin.latches[skin::kEntrySetup]);
    EXPECT_EQ(h.skin.active.back(), skin::kEntrySetup);
}

TEST(SkinOnTheForm, PowerDownHaltsAndAsksTheWindowToClose) {
    SkinFolder skin;
    FormHarness h(false, skin.folder.str());
    h.open("a.dvr");
    int closes = 0;
    h.form->CloseRequested = [&] { ++closes; };
    // The centre of the circle: 10 + 24 / 2 = 22 both ways.
    click(*h.form, 22, 22);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(h.form->Playing.load(), 0);
}

TEST(SkinOnTheForm, PlaybackStoppedByTheThreadDrawsPlayNormal) {
    SkinFolder skin;
    FormHarness h(false, skin.folder.str());
    h.open("a.dvr");
    h.form->FormPaint();
    // Lit by hand first, so that the Normal look below can only come from the message.
    h.form->Skin.DrawButtonActive(skin::kEntryPlay);
    h.form->OnMessage(player::WM_PLAYBACK_STOPPED, 0, 0);
    EXPECT_EQ(h.form->Skin.LookOf(skin::kEntryPlay), skin::ButtonLook::Normal);
}

TEST(SkinOnTheForm, DragOnTheSkinMovesTheWindow) {
    SkinFolder skin;
    FormHarness h(false, skin.folder.str());
    std::vector<std::pair<int, int>> moves;
    h.form->MoveRequested = [&](int dx, int dy) { moves.push_back({dx, dy}); };
    // This point is right of the buttons, left of the video area and below the progress bar, so
    // the press takes hold of the window instead of a control. The move then gives 90 - 80 = 10
    // and 225 - 230 = -5; the release at the same point must add no second move.
    h.form->ImagePowerDownMouseDown(80, 230);
    h.form->PaintBoxMainMouseMove(90, 225);
    h.form->ImagePowerDownMouseUp(90, 225);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{10, -5}}));
}

TEST(SkinOnTheForm, FullScreenAndBack) {
    SkinFolder skin;
    FormHarness h(false, skin.folder.str());
    h.form->FormResize(360, 240);
    // In full screen the video area takes the whole width instead of the map's share, so a cell is
    // 1280 / 4 = 320.
    h.form->FullScreen1Click(1280, 720);
    EXPECT_EQ(h.form->PaintBoxImage.Width, 1280);
    EXPECT_EQ(h.form->CellWidth, 320);
    // Leaving full screen only hands back the earlier bounds; the layout follows when the window's
    // resize arrives, which the test plays itself below.
    const auto restore = h.form->N111Click();
    ASSERT_TRUE(restore);
    EXPECT_EQ(restore->Form.Width, 360);
    h.form->FormResize(360, 240);
    EXPECT_EQ(h.form->PaintBoxImage.Width, 240);
}

} // namespace
