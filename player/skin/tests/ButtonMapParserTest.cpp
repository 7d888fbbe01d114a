/*
 * Pins down how the text of a button map becomes the button table. A section's lines are read by
 * position: Top, Left, Width, Height, Shape, Type, then an optional Hint and HintEnable, so a
 * wrong line uses up its place without shifting the others. The tests feed small texts through
 * parse and look at the resulting entries, among them malformed values, unknown sections, overlong
 * lines and extreme numbers. One test loads a real file, and the last one checks the name and
 * action table.
 */
#include "skin/ButtonMapParser.h"
#include "skin/ButtonNames.h"

#include <skintest/SkinTestFiles.h>

#include <gtest/gtest.h>

#include <string>

namespace skin {
namespace {

// Starts from a fresh named table each time, so fields that the text does not set keep their
// defaults.
ButtonTable parse(std::string_view text, ButtonMapResult* result = nullptr) {
    ButtonTable buttons = MakeNamedButtons();
    const ButtonMapResult parsed = ParseButtonMap(text, buttons);
    if (result) *result = parsed;
    return buttons;
}

// Width and Height differ on purpose, so a test can see which of them a circle uses.
constexpr std::string_view kPlayCircle =
    "[ShapeImagePlay]\nTop=10\nLeft=20\nWidth=40\nHeight=30\nShape=Circle\nType=1\n"
    "Hint=Play it\nHintEnable=1\n";

// min(40, 30) = 30 replaces both sides, and the derived fields follow from it: Right is 20 + 30,
// Bottom is 10 + 30, and RowWidth is 30 rounded up to 36.
TEST(ButtonMapParser, CircleTakesTheSmallerSideAsItsSize) {
    const ButtonTable buttons = parse(kPlayCircle);
    const BUTTON_MAP& play = buttons[kEntryPlay];
    EXPECT_EQ(play.Circular, 1);
    EXPECT_EQ(play.Width, 30);
    EXPECT_EQ(play.Height, 30);
    EXPECT_EQ(play.Diameter, 30);
    EXPECT_EQ(play.Right, 50);
    EXPECT_EQ(play.Bottom, 40);
    EXPECT_EQ(play.RowWidth, 36);
    EXPECT_EQ(play.Type, 1);
    EXPECT_EQ(play.Hint, "Play it");
    EXPECT_EQ(play.HintEnable, 1);
}

TEST(ButtonMapParser, RetangleKeepsBothSides) {
    const ButtonTable buttons =
        parse("[ShapeImageStop]\nTop=1\nLeft=2\nWidth=40\nHeight=30\nShape=Retangle\nType=0\n");
    EXPECT_EQ(buttons[14].Circular, 0);
    EXPECT_EQ(buttons[14].Width, 40);
    EXPECT_EQ(buttons[14].Height, 30);
    // The smaller side is stored even for a rectangle, where Circular is 0.
    EXPECT_EQ(buttons[14].Diameter, 30);
}

// The line in Hint's place is taken as the hint if it starts with "Hint", and its first five
// characters are dropped: "HintEnable=1" without "HintE" leaves "nable=1". No line is then left
// for HintEnable, which stays 0.
TEST(ButtonMapParser, MissingHintTakesTheHintEnableLineAsItsHint) {
    const ButtonTable buttons =
        parse("[ShapeImageStop]\nTop=1\nLeft=2\nWidth=3\nHeight=4\nShape=Retangle\nType=0\n"
              "HintEnable=1\n");
    EXPECT_EQ(buttons[14].Hint, "nable=1");
    EXPECT_EQ(buttons[14].HintEnable, 0);
}

TEST(ButtonMapParser, KeyLinesAndTheirValues) {
    struct Row {
        const char* line;
        int32_t top;
    };
    // A line with the right key but an unusable value gives 1: no digits, a space before the
    // equals sign, trailing letters or a number too large. A line with another key, such as
    // "Tip=12", leaves the field at 0. Blanks around the line or before the number do no harm.
    const Row rows[] = {
        {"Top=12", 12},         {"Top = 12", 1}, {"Top=", 1},        {"Top", 1},
        {"Top=-7", -7},         {"Top=+7", 7},   {"Top= 7", 7},      {"Top=7x", 1},
        {"Top=99999999999", 1}, {"Tip=12", 0},   {"  Top=12\t", 12},
    };
    for (const Row& row : rows) {
        const std::string text = std::string("[ShapeImageStop]\n") + row.line +
                                 "\nLeft=2\nWidth=3\nHeight=4\nShape=Retangle\nType=0\n";
        EXPECT_EQ(parse(text)[14].Top, row.top) << row.line;
    }
}

// The second section for the same button overwrites the first. "Lift=60" uses up the place of
// Left, so Left keeps the 6 from the first section while Width still reads its own line.
TEST(ButtonMapParser, AWrongKeyIsConsumedAndLeavesItsFieldAlone) {
    const ButtonTable buttons =
        parse("[ShapeImageStop]\nTop=5\nLeft=6\nWidth=7\nHeight=8\nShape=Retangle\nType=0\n"
              "[ShapeImageStop]\nTop=50\nLift=60\nWidth=70\nHeight=80\nShape=Retangle\nType=0\n");
    EXPECT_EQ(buttons[14].Top, 50);
    EXPECT_EQ(buttons[14].Left, 6);
    EXPECT_EQ(buttons[14].Width, 70);
}

TEST(ButtonMapParser, BadTypeAndHintEnableValues) {
    const ButtonTable buttons =
        parse("[ShapeImageStop]\nTop=1\nLeft=2\nWidth=3\nHeight=4\nShape=Retangle\nType=push\n"
              "Hint=x\nHintEnable=yes\n"
              "[ShapeImageGoto]\nTop=1\nLeft=2\nWidth=3\nHeight=4\nShape=Retangle\nType=0\n"
              "Hint=y\nHintEnable=5\n");
    // An unreadable Type falls back to 1, an unreadable HintEnable to 0, and a HintEnable other
    // than 0 counts as 1.
    EXPECT_EQ(buttons[14].Type, 1);
    EXPECT_EQ(buttons[14].HintEnable, 0);
    EXPECT_EQ(buttons[17].HintEnable, 1);
}

// Multiples of 12 stay as they are and anything else goes to the next one, so 36 stays 36 and 37
// becomes 48.
TEST(ButtonMapParser, RowWidthRoundsUpToTwelve) {
    const std::pair<int32_t, int32_t> rows[] = {{25, 36}, {36, 36}, {37, 48}, {1, 12},
                                                {12, 12}, {13, 24}, {24, 24}, {48, 48}};
    for (const auto& [width, rowWidth] : rows) EXPECT_EQ(RowWidthOf(width), rowWidth) << width;
}

TEST(ButtonMapParser, SectionKindsReachTheirEntries) {
    ButtonMapResult result;
    const ButtonTable buttons =
        parse("[ShapePaintBoxImage]\nTop=1\nLeft=1\nWidth=9\nHeight=9\nShape=Retangle\nType=0\n"
              "[ShapeStaticTextDate]\nTop=2\nLeft=1\nWidth=9\nHeight=9\nShape=Retangle\nType=0\n"
              "[ShapeProgressBarTime]\nTop=3\nLeft=1\nWidth=9\nHeight=9\nShape=Retangle\nType=0\n"
              "[ShapeWhatever]\nTop=4\nLeft=1\nWidth=9\nHeight=9\nShape=Retangle\nType=0\n",
              &result);
    EXPECT_EQ(buttons[kEntryPaintBoxImage].Top, 1);
    EXPECT_EQ(buttons[kEntryStaticTextDate].Top, 2);
    EXPECT_EQ(buttons[kEntryProgressBarTime].Top, 3);
    // A kind of section that is not known lands in entry 0 instead of being dropped.
    EXPECT_EQ(buttons[0].Top, 4);
    // Set only by a MemoInfo section, which the first text lacks and the second one has.
    EXPECT_FALSE(result.MemoVisible);
    parse("[ShapeMemoInfo]\nTop=1\nLeft=1\nWidth=9\nHeight=9\nShape=Retangle\nType=0\n", &result);
    EXPECT_TRUE(result.MemoVisible);
}

// Headers cut off inside or right after their keyword must not reach a real button: entries from 1
// up have to stay untouched.
TEST(ButtonMapParser, ShortHeadersAreHandled) {
    for (const char* header : {"[Shape", "[ShapeI", "[ShapeImage", "[ShapeImage]", "[ShapeStati",
                               "[ShapePaint", "[ShapeMemoI"}) {
        const std::string text =
            std::string(header) + "\nTop=4\nLeft=1\nWidth=9\nHeight=9\nShape=Retangle\nType=0\n";
        const ButtonTable buttons = parse(text);
        for (int entry = 1; entry < kButtonCount; ++entry)
            EXPECT_EQ(buttons[size_t(entry)].Top, 0) << header << " entry " << entry;
    }
    // The name of "[ShapeImage]" is empty, which is entry 0's (nameless) name.
    EXPECT_EQ(parse("[ShapeImage]\nTop=4\n")[0].Top, 4);
}

// Unlike an unknown kind of section, a button section with an unknown name is dropped, so its
// values must not turn up in entry 0.
TEST(ButtonMapParser, UnknownSectionIsSkippedWithItsLines) {
    const ButtonTable buttons =
        parse("[ShapeImageNoSuchButton]\nTop=9\nLeft=9\nWidth=9\nHeight=9\nShape=Retangle\nType=0\n"
              "[ShapeImageStop]\nTop=1\nLeft=2\nWidth=3\nHeight=4\nShape=Retangle\nType=0\n");
    EXPECT_EQ(buttons[0].Top, 0);
    EXPECT_EQ(buttons[14].Top, 1);
}

// After Hint the parser looks for HintEnable and meets the next header instead. It has to treat
// that line as a header again, or the Stop section would be lost.
TEST(ButtonMapParser, ALineAfterTheHintIsReadAgain) {
    const ButtonTable buttons = parse(
        "[ShapeImageGoto]\nTop=1\nLeft=2\nWidth=3\nHeight=4\nShape=Retangle\nType=0\nHint=Go\n"
        "[ShapeImageStop]\nTop=5\nLeft=2\nWidth=3\nHeight=4\nShape=Retangle\nType=0\n");
    EXPECT_EQ(buttons[17].Hint, "Go");
    EXPECT_EQ(buttons[14].Top, 5);
}

TEST(ButtonMapParser, ALineOver254CharactersEndsTheReading) {
    const std::string first =
        "[ShapeImageGoto]\nTop=1\nLeft=2\nWidth=3\nHeight=4\nShape=Retangle\nType=0\n";
    const std::string second =
        "[ShapeImageStop]\nTop=5\nLeft=2\nWidth=3\nHeight=4\nShape=Retangle\nType=0\n";
    // 255 characters end the reading: the section before keeps its values and the one after is
    // never reached. With 254 it goes on, and the line break after them does not count.
    const ButtonTable longLine = parse(first + std::string(255, 'x') + "\n" + second);
    EXPECT_EQ(longLine[17].Top, 1);
    EXPECT_EQ(longLine[14].Top, 0);
    const ButtonTable limit = parse(first + std::string(254, 'x') + "\r\n" + second);
    EXPECT_EQ(limit[14].Top, 5);
}

TEST(ButtonMapParser, CrLfAndLfGiveTheSameTable) {
    std::string crlf;
    // Puts a carriage return before each line feed, so both texts differ in nothing but their line
    // ends.
    for (char c : kPlayCircle) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const ButtonTable a = parse(kPlayCircle);
    const ButtonTable b = parse(crlf);
    EXPECT_EQ(b[kEntryPlay].Hint, a[kEntryPlay].Hint);
    EXPECT_EQ(b[kEntryPlay].Width, a[kEntryPlay].Width);
    EXPECT_EQ(b[kEntryPlay].HintEnable, 1);
}

// Width 0 and Height -8 become 1, so Right is -5 + 1 = -4. For Goto, Left + Width and the rounding
// up of the width would both pass INT32_MAX and stop there instead.
TEST(ButtonMapParser, SizesAreKeptAtOneOrMoreAndSumsSaturate) {
    const ButtonTable buttons = parse(
        "[ShapeImageStop]\nTop=2147483000\nLeft=-5\nWidth=0\nHeight=-8\nShape=Retangle\nType=0\n"
        "[ShapeImageGoto]\nTop=1\nLeft=2147483647\nWidth=2147483647\nHeight=9\nShape=Retangle\n"
        "Type=0\n");
    EXPECT_EQ(buttons[14].Width, 1);
    EXPECT_EQ(buttons[14].Height, 1);
    EXPECT_EQ(buttons[14].Right, -4);
    EXPECT_EQ(buttons[17].Right, INT32_MAX);
    EXPECT_EQ(buttons[17].RowWidth, INT32_MAX);
}

TEST(ButtonMapParser, FileIsFoundWithoutRegardToCase) {
    test::ProgramFolder folder;
    ButtonTable buttons = MakeNamedButtons();
    EXPECT_FALSE(LoadButtonMap(folder.path(), buttons).Found);
    // A missing file leaves the table as it was.
    EXPECT_EQ(buttons[kEntryPlay].Width, 0);
    folder.write("ICON/Button.MAP", kPlayCircle);
    EXPECT_TRUE(LoadButtonMap(folder.path(), buttons).Found);
    EXPECT_EQ(buttons[kEntryPlay].Width, 30);
}

// Entry 53 is the last valid one and has no name, while 54 and -1 are out of range; all three give
// an empty name.
TEST(ButtonNames, TableOfNamesAndActions) {
    EXPECT_EQ(ButtonNameOf(1), "PowerDown");
    EXPECT_EQ(ButtonNameOf(19), "Ch1");
    EXPECT_EQ(ButtonNameOf(34), "Ch16");
    EXPECT_EQ(ButtonNameOf(53), "");
    EXPECT_EQ(ButtonNameOf(54), "");
    EXPECT_EQ(ButtonNameOf(-1), "");
    EXPECT_EQ(ButtonActionOf(39), ButtonAction::Forward);
    EXPECT_EQ(ButtonActionOf(40), ButtonAction::Backward);
    EXPECT_EQ(ButtonActionOf(36), ButtonAction::About);
    EXPECT_EQ(ButtonActionOf(37), ButtonAction::None);
    EXPECT_EQ(ButtonActionOf(25), ButtonAction::Channel);
}

} // namespace
} // namespace skin
