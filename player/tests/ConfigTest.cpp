// "config.ini", the setup round trip and the window's minimum size.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <playertest/PlayerTestSupport.h>

using namespace player;
using player_test::FormHarness;
using player_test::TempFolder;

namespace {

// A file that cannot be opened reads as an empty string, so SetupRoundTrip can use "" to mean that
// nothing was written yet.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Config, MissingFileStartsAtZeroAndIsWrittenAtExit) {
    TempFolder exe;
    {
        // The harness lives in its own block because the settings are written when it goes away;
        // the file is read only after that.
        FormHarness h(false, exe.str());
        EXPECT_EQ(h.form->VideoFormat, 0);
        EXPECT_EQ(h.form->VideoProtocol, 0);
        EXPECT_EQ(h.form->StaticTextType.Caption, "NTSC");
        EXPECT_EQ(h.form->StaticTextType.BevelInner, Bevel::Lowered);
    }
    const std::string text = readFile(exe.file("config.ini"));
    EXPECT_NE(text.find("[Config]"), std::string::npos);
    EXPECT_NE(text.find("VideoFormat=0"), std::string::npos);
    EXPECT_NE(text.find("VideoProtocol=0"), std::string::npos);
}

TEST(Config, StoredFormatStylesTheTypeCaption) {
    struct Case {
        const char* format;
        const char* caption;
        Bevel bevel;
    };
    // Formats 1 and 2 raise the bevel. An unknown number such as 7 and text that is no number both
    // end up looking like format 0: "NTSC" and lowered.
    const Case cases[] = {
        {"2", "PAL", Bevel::Raised},
        {"1", "NTSC", Bevel::Raised},
        {"7", "NTSC", Bevel::Lowered},
        {"x", "NTSC", Bevel::Lowered},
    };
    for (const Case& c : cases) {
        TempFolder exe;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the harness reads it. The lower-case section and key names must still be matched.
        std::ofstream(exe.file("config.ini"))
            << "[config]\r\nvideoformat=" << c.format << "\r\nVideoProtocol=2\r\n";
        FormHarness h(false, exe.str());
        EXPECT_EQ(h.form->StaticTextType.Caption, c.caption) << c.format;
        EXPECT_EQ(h.form->StaticTextType.BevelInner, c.bevel) << c.format;
        EXPECT_EQ(h.form->VideoProtocol, 2);
        EXPECT_EQ(h.form->ActiveImageData->VideoProtocol, 2);
    }
}

TEST(Config, SetupRoundTrip) {
    TempFolder exe;
    {
        FormHarness h(false, exe.str());
        h.open("a.dvr");
        // Only the protocol changes: the bevel rises, the caption stays.
        h.setup.protocol = 1;
        // Each double click runs the scripted setup dialog, which returns the values in h.setup;
        // shownFormat is the format the dialog was opened with.
        h.form->StaticTextTypeDblClick();
        EXPECT_EQ(h.setup.shownFormat, 0);
        EXPECT_EQ(h.form->StaticTextType.BevelInner, Bevel::Raised);
        EXPECT_EQ(h.form->StaticTextType.Caption, "NTSC");
        EXPECT_EQ(h.source().VideoProtocol, 1);
        // The format: caption and the open source follow.
        h.setup.format = 2;
        h.form->StaticTextTypeDblClick();
        EXPECT_EQ(h.form->StaticTextType.Caption, "PAL");
        EXPECT_EQ(h.source().VideoFormat, 2);
        // Going back to format 0 lowers the bevel again even though the protocol is still 1, but
        // the caption keeps the last format's "PAL".
        h.setup.format = 0;
        h.form->StaticTextTypeDblClick();
        EXPECT_EQ(h.form->StaticTextType.BevelInner, Bevel::Lowered);
        EXPECT_EQ(h.form->StaticTextType.Caption, "PAL");
        // Nothing reaches the file before exit.
        EXPECT_EQ(readFile(exe.file("config.ini")), "");
    }
    // A second harness on the same folder reads what the first one stored on leaving its block:
    // format 0 and protocol 1.
    FormHarness again(false, exe.str());
    EXPECT_EQ(again.form->VideoFormat, 0);
    EXPECT_EQ(again.form->VideoProtocol, 1);
}

TEST(Config, WindowNeverBelow640x480) {
    // The limits are inclusive, and falling one pixel short in either direction alone is enough to
    // refuse the size.
    EXPECT_TRUE(TKRMMainForm::FormCanResize(640, 480));
    EXPECT_FALSE(TKRMMainForm::FormCanResize(639, 480));
    EXPECT_FALSE(TKRMMainForm::FormCanResize(640, 479));
    EXPECT_TRUE(TKRMMainForm::FormCanResize(1920, 1080));
}

TEST(Config, CompareSystemTimeIgnoresWeekdayAndMilliseconds) {
    // The third field is the weekday and the last the milliseconds: 1 against 3 and 100 against
    // 900 still compare equal, while one differing second does not.
    const platform::SYSTEMTIME a{2024, 5, 1, 6, 7, 8, 9, 100};
    platform::SYSTEMTIME b{2024, 5, 3, 6, 7, 8, 9, 900};
    EXPECT_TRUE(TKRMMainForm::CompareSystemTime(a, b));
    b.wSecond = 10;
    EXPECT_FALSE(TKRMMainForm::CompareSystemTime(a, b));
}

} // namespace
