// The generated skin read back the way the player reads it, and checked for the rules the
// player's drawing and dispatch rely on.
#include "AboutLogo.h"
#include "BmpWriter.h"
#include "SkinGenerator.h"
#include "SkinLayout.h"
#include "SkinPainter.h"

#include "skin/ButtonMapParser.h"
#include "skin/ButtonNames.h"
#include "skin/SkinPanel.h"

#include <skintest/SkinTestFiles.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace skingen {
namespace {

// Binary mode keeps the \r\n line ends that the map test looks for. A file that cannot be opened
// gives an empty string, so callers have to check for that themselves.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The skin is written once for all tests of the fixture (drawing it takes a moment under the
// sanitizers); each test reads it into a fresh panel.
class GeneratedSkin : public ::testing::Test {
protected:
    // The files go into an "icon" subfolder because the panel is given the parent folder and finds
    // them there. The result is stored rather than asserted, so that SetUp can report a failed
    // write with its message in each test.
    static void SetUpTestSuite() {
        folder = new skin::test::ProgramFolder;
        std::filesystem::create_directory(folder->path() + "/icon");
        written = writeSkin(folder->path() + "/icon", error);
    }
    static void TearDownTestSuite() { delete folder; }

    // A fatal failure here keeps the test body from running, so the tests can rely on a loaded
    // map.
    void SetUp() override {
        ASSERT_TRUE(written) << error;
        ASSERT_TRUE(panel.LoadButtonMap(folder->path()).Found);
    }

    // Entries with a section: every one the generated map gives.
    std::vector<int> placed() const {
        // Zero width marks an entry that the map did not fill. The numbers come out in ascending
        // order, which the overlap test depends on.
        std::vector<int> entries;
        for (int entry = 1; entry < skin::kButtonCount; ++entry)
            if (panel.Buttons[size_t(entry)].Width > 0) entries.push_back(entry);
        return entries;
    }

    static inline skin::test::ProgramFolder* folder = nullptr;
    static inline bool written = false;
    static inline std::string error;
    skin::SkinPanel panel;
};

TEST_F(GeneratedSkin, MapHasEveryButtonAndControl) {
    std::set<int> expected;
    // Numbers 3 and 35 have no section in the generated map. The other 38 match the 38 layout rows
    // that have an icon; the placed controls are added by the next loop. Comparing whole sets
    // catches missing and surplus entries alike.
    for (int entry = 1; entry <= 40; ++entry)
        if (entry != 3 && entry != 35) expected.insert(entry);
    for (int entry = skin::kEntryPaintBoxImage; entry <= skin::kEntryMemoInfo; ++entry)
        expected.insert(entry);
    const std::vector<int> found = placed();
    EXPECT_EQ(std::set<int>(found.begin(), found.end()), expected);
    EXPECT_EQ(panel.Buttons[0].Width, 0) << "every section names its entry";
    EXPECT_TRUE(panel.MemoVisible) << "the info memo is placed, so the player shows it";
}

TEST_F(GeneratedSkin, ButtonsFollowTheDrawingRules) {
    for (int entry : placed()) {
        // Placed controls are exempt from the button rules: the info memo, for one, is 210 wide,
        // which is no multiple of 12.
        if (entry > skin::kEntryLastImage) continue;
        const skin::BUTTON_MAP& button = panel.Buttons[size_t(entry)];
        SCOPED_TRACE(button.Name);
        EXPECT_EQ(button.Width % 12, 0);
        EXPECT_EQ(button.RowWidth, button.Width);
        if (button.Circular) {
            EXPECT_EQ(button.Width, button.Height);
        }
        const bool latched =
            entry == skin::kEntryPlay || entry == skin::kEntrySetup || entry == skin::kEntryRecord;
        EXPECT_EQ(button.Type, latched ? 1 : 0);
        if (entry != 37) { // the model caption has no hint
            EXPECT_FALSE(button.Hint.empty());
        }
    }
}

TEST_F(GeneratedSkin, NothingOverlapsAndButtonsKeepTwelvePixelsApart) {
    const std::vector<int> entries = placed();
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = i + 1; j < entries.size(); ++j) {
            const skin::BUTTON_MAP& a = panel.Buttons[size_t(entries[i])];
            const skin::BUTTON_MAP& b = panel.Buttons[size_t(entries[j])];
            // A gap is negative where the two spans overlap on that axis. Two boxes are apart if
            // either axis separates them, hence the larger gap counts. Channels 1 and 2 share
            // their rows, so gapY is -36, but gapX is 768 - 756 = 12, which just passes.
            const int gapX = std::max(b.Left - a.Right, a.Left - b.Right);
            const int gapY = std::max(b.Top - a.Bottom, a.Top - b.Bottom);
            // Entries ascend, so entries[j] is the larger number of the pair; if it is a button,
            // so is the other.
            const bool bothButtons = entries[j] <= skin::kEntryLastImage;
            EXPECT_GE(std::max(gapX, gapY), bothButtons ? 12 : 0) << a.Name << " / " << b.Name;
        }
    }
}

TEST_F(GeneratedSkin, EverythingLiesInsideThePicture) {
    for (int entry : placed()) {
        const skin::BUTTON_MAP& button = panel.Buttons[size_t(entry)];
        EXPECT_GE(button.Left, 0) << button.Name;
        EXPECT_GE(button.Top, 0) << button.Name;
        // Equality is allowed because left plus width is one past the last column.
        EXPECT_LE(button.Left + button.RowWidth, kSkinWidth) << button.Name;
        EXPECT_LE(button.Bottom, kSkinHeight) << button.Name;
    }
}

TEST_F(GeneratedSkin, VideoAreaSplitsEvenly) {
    const skin::BUTTON_MAP& video = panel.Buttons[skin::kEntryPaintBoxImage];
    // These are the sides of the split views. The 672 x 504 area gives cells of 336 x 252, 224 x
    // 168 and 168 x 126.
    for (int side : {2, 3, 4}) {
        EXPECT_EQ(video.Width % side, 0) << side;
        EXPECT_EQ(video.Height % side, 0) << side;
    }
}

TEST_F(GeneratedSkin, RectanglesAreWrittenAsRetangle) {
    // Checks the raw text, since the exact spelling and line ends are the point here. The closing
    // bracket in each header keeps a longer section name from matching.
    const std::string map = readAll(folder->path() + "/icon/button.map");
    EXPECT_NE(map.find("Shape=Retangle\r\n"), std::string::npos);
    EXPECT_EQ(map.find("Shape=Rectangle"), std::string::npos);
    for (std::string_view line : {"[ShapeImagePlay]\r\n", "[ShapePaintBoxImage]\r\n",
                                  "[ShapeStaticTextSpeed]\r\n", "[ShapeProgressBarTime]\r\n"})
        EXPECT_NE(map.find(line), std::string::npos) << line;
}

TEST_F(GeneratedSkin, PlayerLoadsThePicturesAndEveryLook) {
    skin::SkinStart start;
    start.ExeFolder = folder->path();
    // The screen is larger than the 1200 x 684 skin, and the client size is expected to be exactly
    // the skin's.
    start.Screen.CxMaximized = 1920;
    start.Screen.CyMaximized = 1050;
    const auto client = panel.LoadSkinImages(start);
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(*client, (skin::ClientSize{kSkinWidth, kSkinHeight}));
    EXPECT_EQ(panel.SkinBackground.width, kSkinWidth);
    EXPECT_EQ(panel.HoverSkin, 1);
    for (int entry : placed()) {
        if (entry > skin::kEntryLastImage) continue;
        const skin::BUTTON_MAP& button = panel.Buttons[size_t(entry)];
        EXPECT_TRUE(button.NormalImage && button.ActiveImage && button.HoverImage) << button.Name;
    }
}

// Compares the painted rasters, not the JPEG files, where lossy compression would spread small
// differences beyond the buttons' edges.
TEST(SkinPictures, LooksDifferOnlyInsideTheButtons) {
    const Raster normal = SkinPainter::paint(Look::Normal);
    const Raster active = SkinPainter::paint(Look::Active);
    const Raster hover = SkinPainter::paint(Look::Hover);
    std::vector<bool> inButton(size_t(kSkinWidth) * kSkinHeight, false);
    for (const SkinEntry& entry : skinEntries()) {
        if (!SkinPainter::isButton(entry)) continue;
        const PixelBox area = SkinPainter::imageArea(entry);
        bool differs = false;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                inButton[size_t(y) * kSkinWidth + size_t(x)] = true;
                differs = differs || normal.pixel(x, y) != active.pixel(x, y);
            }
        }
        // The wordmark and caption count as buttons for isButton but must look the same in both
        // pictures; every other button must change in at least one pixel.
        const bool label = entry.icon == Icon::Wordmark || entry.icon == Icon::Caption;
        EXPECT_EQ(differs, !label) << entry.section;
    }
    // Counting the pixels gives one failure with a total instead of one for each pixel. A pixel
    // counts once even if both looks differ from normal.
    int outside = 0;
    for (int y = 0; y < kSkinHeight; ++y)
        for (int x = 0; x < kSkinWidth; ++x)
            if (!inButton[size_t(y) * kSkinWidth + size_t(x)])
                outside += normal.pixel(x, y) != active.pixel(x, y) ||
                           normal.pixel(x, y) != hover.pixel(x, y);
    EXPECT_EQ(outside, 0);
}

TEST(SkinFiles, OutputIsTheSameEveryTime) {
    skin::test::ProgramFolder first, second;
    std::string error;
    ASSERT_TRUE(writeSkin(first.path(), error)) << error;
    ASSERT_TRUE(writeSkin(second.path(), error)) << error;
    for (const char* name :
         {"a_allNo.jpg", "d_allNo.jpg", "b_allNo.jpg", "button.map", "AboutLogo.bmp"}) {
        const std::string bytes = readAll(first.path() + "/" + name);
        // Without this check, two missing files would both read as empty and compare equal.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, readAll(second.path() + "/" + name)) << name;
    }
}

TEST(SkinFiles, AboutLogoIsA24BitBitmap) {
    const Raster logo = paintAboutLogo();
    const std::vector<uint8_t> bmp = encodeBmp24(logo.image());
    ASSERT_GE(bmp.size(), 54u);
    // Puts the little-endian header fields together byte by byte, whatever the byte order of the
    // machine running the test.
    auto u32 = [&](size_t at) {
        return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 |
               uint32_t(bmp[at + 3]) << 24;
    };
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(u32(2), bmp.size());
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(int(u32(18)), logo.width());
    EXPECT_EQ(int(u32(22)), logo.height()); // positive: bottom row first
    EXPECT_EQ(bmp[28], 24);
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 10 needs 30 bytes and takes (30
    // + 3) & ~3 = 32.
    const size_t rowBytes = (size_t(logo.width()) * 3 + 3) & ~size_t(3);
    ASSERT_EQ(bmp.size(), 54 + rowBytes * size_t(logo.height()));
    // The file's first row is the picture's last.
    const Rgb corner = logo.pixel(0, logo.height() - 1);
    // Bitmap pixels are stored blue first, then green and red.
    EXPECT_EQ(bmp[54], corner.b);
    EXPECT_EQ(bmp[55], corner.g);
    EXPECT_EQ(bmp[56], corner.r);
}

TEST(SkinFiles, UnwritableFolderIsReported) {
    std::string error;
    // The first picture already fails to write, and the message must name the folder so that the
    // user can see which path was wrong.
    EXPECT_FALSE(writeSkin("/nonexistent-skin-folder/icon", error));
    EXPECT_NE(error.find("/nonexistent-skin-folder/icon"), std::string::npos) << error;
}

} // namespace
} // namespace skingen
