/*
 * Checks how DecodeHeaderVbi reads channel, status, title and time from small blocks of two-byte
 * lines. Each block is written as a list of lines and painted into header bytes by HeaderVbiBlock.
 * A call that returns false may still have set Channel, so the tests look at the target as well as
 * at the result.
 */
#include <gtest/gtest.h>

#include "fixtures/VbiPainter.h"
#include "readers/VbiDecoding.h"

namespace {
using Line = std::array<uint8_t, 2>;

// The line after the marker repeats the marker's low nibble in its high half: status 0x96 is
// followed by 0x60, channel 6. The title is read in six pairs and must have at least 12
// characters.
std::vector<Line> defaultBlock(int lead, uint8_t status, const char* title) {
    std::vector<Line> lines(size_t(lead), Line{0, 0});
    lines.push_back({0xA5, status});
    lines.push_back({0, uint8_t((status & 0x0F) << 4)});
    for (int j = 0; j < 6; ++j) lines.push_back({uint8_t(title[2 * j]), uint8_t(title[2 * j + 1])});
    lines.push_back({24, 7});
    lines.push_back({4, 22});
    lines.push_back({10, 11});
    lines.push_back({0xA5, 0});
    return lines;
}
} // namespace

TEST(HeaderVbi, RowsAlignedToFirstSetBit) {
    for (int dark : {0, 3, 7}) {
        CVImageData target;
        const auto block = fixtures::HeaderVbiBlock(defaultBlock(0, 0x96, "Lobby-East 2"), dark, 1);
        ASSERT_TRUE(DecodeHeaderVbi(target, block.data())) << dark;
        EXPECT_EQ(target.Channel, 6);
        EXPECT_EQ(target.StatusFlags[1], 1);
        EXPECT_EQ(target.Title, "Lobby-East 2");
        EXPECT_EQ(target.CurrentTime, (platform::SYSTEMTIME{2024, 7, 0, 4, 22, 10, 11, 0}));
        EXPECT_EQ(target.VbiTimeValid, 1);
    }
}

TEST(HeaderVbi, ClosingLineAfterRunOfLinesGivesTimeWithoutValidFlag) {
    std::vector<Line> lines(7, Line{0x11, 0x22});
    lines.push_back({24, 2});
    lines.push_back({29, 8});
    lines.push_back({30, 40});
    // The time is in the three lines before this one, 7 to 9. Channel 4 is taken although the next
    // line starts with 7.
    lines.push_back({0xA5, 0x14}); // line 10, next line's nibble differs
    lines.push_back({0, 0x70});
    CVImageData target;
    ASSERT_TRUE(DecodeHeaderVbi(target, fixtures::HeaderVbiBlock(lines).data()));
    EXPECT_EQ(target.Channel, 4);
    EXPECT_EQ(target.StatusFlags[0], 1);
    EXPECT_EQ(target.CurrentTime, (platform::SYSTEMTIME{2024, 2, 0, 29, 8, 30, 40, 0}));
    EXPECT_EQ(target.VbiTimeValid, 0);
}

TEST(HeaderVbi, ClosingLineTooEarlyForTimeIsNotRead) {
    // Marker at line 0 and an 0xA5 at line 1: the time needs three lines in front of the closing
    // line, so line 1 is passed over and nothing before line 0 is read.
    std::vector<Line> lines = {{0xA5, 0x03}, {0xA5, 0x30}};
    CVImageData target;
    // A time set beforehand shows whether the failed call touched it.
    target.CurrentTime = {2020, 1, 0, 1, 0, 0, 0, 0};
    EXPECT_FALSE(DecodeHeaderVbi(target, fixtures::HeaderVbiBlock(lines).data()));
    EXPECT_EQ(target.Channel, 3);
    EXPECT_EQ(target.CurrentTime.wYear, 2020);
}

TEST(HeaderVbi, OnlyDefaultProtocolAndMarkerPastLine11Fails) {
    CVImageData target;
    target.VideoProtocol = VBI_PELCO;
    const auto block = fixtures::HeaderVbiBlock(defaultBlock(0, 0x01, "abcdefghijkl"));
    EXPECT_FALSE(DecodeHeaderVbi(target, block.data()));
    target.VideoProtocol = VBI_DEFAULT;
    std::vector<Line> late(12, Line{1, 1});
    late.push_back({0xA5, 0x05});
    late.push_back({0, 0x50});
    EXPECT_FALSE(DecodeHeaderVbi(target, fixtures::HeaderVbiBlock(late).data()));
    EXPECT_EQ(target.Channel, 5);
    const std::array<uint8_t, 280> empty{};
    EXPECT_FALSE(DecodeHeaderVbi(target, empty.data()));
}
