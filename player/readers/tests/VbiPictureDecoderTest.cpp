/*
 * Checks the VBI decoders from picture to fields: bytes are painted as bright and dark cells into
 * a black picture, decoded again, and the values left in CVImageData are compared. The
 * colour-picture tests mostly go through decodePicture, which takes the protocol from the target,
 * so VideoProtocol must be set before the call. The luma tests work on a plane of one byte per
 * pixel instead. VbiState keeps the Robot status tables between decodes, which is why the status
 * test hands the same state to both of its pictures.
 */
#include <gtest/gtest.h>

#include "fixtures/VbiPainter.h"
#include "VbiLineBytes.h"
#include "readers/VbiDecoding.h"

using fixtures::VbiLines;

namespace {

constexpr uint32_t kWidth = 720;
constexpr uint32_t kHeight = 253;

struct Decoded {
    bool ok;
    CVImageData source;
};

// Paints the lines into a bottom-up picture and decodes it as the ".dvr" source does.
bool decodePicture(CVImageData& target, const VbiLines& lines, VbiState& state, int x0 = 10,
                   uint32_t width = kWidth, uint32_t height = kHeight) {
    // Rows are packed without padding, so the stride is width * 3, 2160 bytes at the default
    // width. The zero fill makes every cell that is not painted read as dark.
    std::vector<uint8_t> picture(size_t(width) * 3 * height, 0);
    fixtures::PaintPictureVbi(picture, width, height, size_t(width) * 3, true, target.VideoProtocol,
                              lines, x0);
    return DecodeDvrPictureVbi(target, picture.data(), width, height, size_t(width) * 3, true,
                               state);
}

// Channel 5 and flag bits 0x90 share one status byte, 0x95, so a decode of this stamp also sets
// status flags 0 and 1.
fixtures::VbiStamp stamp() {
    fixtures::VbiStamp s;
    s.channel = 5;
    s.flagBits = 0x90;
    s.title = "CAM-05 DOOR";
    s.year = 24, s.month = 3, s.day = 17, s.hour = 13, s.minute = 45, s.second = 9;
    return s;
}

} // namespace

TEST(DefaultPictureVbi, MarkerAtLine3GivesTitleAndTime) {
    CVImageData target;
    VbiState state;
    ASSERT_TRUE(decodePicture(target, fixtures::DefaultBlock(3, stamp()), state));
    EXPECT_EQ(target.Channel, 5);
    EXPECT_EQ(target.Title, "CAM-05 DOOR");
    // The stamp's two-digit year 24 comes back as 2024.
    EXPECT_EQ(target.CurrentTime, (platform::SYSTEMTIME{2024, 3, 0, 17, 13, 45, 9, 0}));
    EXPECT_EQ(target.VbiTimeValid, 1);
}

TEST(DefaultPictureVbi, StartColumnAndBottomOrTopRowOrderAreFollowed) {
    for (int x0 : {0, 37, 60}) {
        CVImageData target;
        VbiState state;
        EXPECT_TRUE(decodePicture(target, fixtures::DefaultBlock(0, stamp()), state, x0)) << x0;
        EXPECT_EQ(target.CurrentTime.wMinute, 45) << x0;
    }
    CVImageData target;
    VbiState state;
    std::vector<uint8_t> picture(size_t(kWidth) * 3 * kHeight, 0);
    // The picture is painted top row first and then decoded both ways. Only the matching row order
    // finds the marker; read from the other end, the block's lines fall on dark rows.
    fixtures::PaintPictureVbi(picture, kWidth, kHeight, kWidth * 3, false, 0,
                              fixtures::DefaultBlock(2, stamp()));
    EXPECT_TRUE(
        DecodeDvrPictureVbi(target, picture.data(), kWidth, kHeight, kWidth * 3, false, state));
    EXPECT_FALSE(
        DecodeDvrPictureVbi(target, picture.data(), kWidth, kHeight, kWidth * 3, true, state));
}

TEST(DefaultPictureVbi, MarkerAtLine10TakesTitleFromLines1To6) {
    VbiLines lines = fixtures::DefaultBlock(10, stamp());
    lines[1] = {'A', 'B', 0};
    lines[6] = {'C', 0, 0};
    CVImageData target;
    VbiState state;
    ASSERT_TRUE(decodePicture(target, lines, state));
    EXPECT_EQ(target.Title, "ABC");
    EXPECT_EQ(target.CurrentTime.wDay, 17);
}

TEST(DefaultPictureVbi, MarkerAtLine12SetsChannelButNotTime) {
    CVImageData target;
    // Time and title get old values first, so the checks below can tell a field that was left
    // alone from one that was overwritten. The call returns false although channel and flags were
    // updated.
    target.CurrentTime = {2020, 1, 0, 1, 1, 1, 1, 0};
    target.Title = "old";
    VbiState state;
    EXPECT_FALSE(decodePicture(target, fixtures::DefaultBlock(12, stamp()), state));
    EXPECT_EQ(target.Channel, 5);
    EXPECT_EQ(target.StatusFlags[1], 1);
    EXPECT_EQ(target.CurrentTime.wYear, 2020);
    EXPECT_EQ(target.Title, "old");
    EXPECT_EQ(target.VbiTimeValid, 0);
}

TEST(DefaultPictureVbi, StatusByteBitsMapToFlags) {
    struct Case {
        uint8_t status;
        int channel;
        uint8_t flags[4];
    } cases[] = {
        {0x93, 3, {1, 1, 0, 0}},
        {0x10, 0, {1, 0, 0, 0}},
        {0x4F, 15, {0, 0, 1, 0}},
        {0x2A, 10, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        fixtures::VbiStamp s = stamp();
        s.channel = c.status & 0x0F;
        s.flagBits = c.status & 0xF0;
        CVImageData target;
        VbiState state;
        ASSERT_TRUE(decodePicture(target, fixtures::DefaultBlock(4, s), state));
        EXPECT_EQ(target.Channel, c.channel);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(target.StatusFlags[i], c.flags[i]) << int(c.status) << " " << i;
    }
}

TEST(DefaultPictureVbi, NoMarkerLeavesFieldsAndNarrowOrShortPicturesAreSafe) {
    CVImageData target;
    target.Channel = 9;
    VbiState state;
    EXPECT_FALSE(decodePicture(target, VbiLines{}, state));
    EXPECT_EQ(target.Channel, 9);
    // A picture of 20 rows and 100 columns: missing rows and columns read as dark.
    EXPECT_FALSE(decodePicture(target, fixtures::DefaultBlock(0, stamp()), state, 10, 100, 20));
    EXPECT_EQ(target.Channel, 9);
}

TEST(PelcoPictureVbi, TitleBit7ClearedAndDateBytesSplit) {
    VbiLines lines{};
    const int k = 2;
    lines[k] = {0x94 | 0x08, 0, 0}; // flags: bit 2 -> flag 1, bit 3 -> flag 0
    lines[k + 1] = {0x01, 0x07, 0};
    lines[k + 2] = {0x92, 0, 0};
    // With bit 7 cleared, 0xC1 becomes 0x41, 'A', and 0x80 becomes 0, which adds nothing to the
    // title.
    lines[k + 3] = {0xC1, 0x80, 0};
    lines[k + 4] = {0x42, 0, 0};
    // Bit 6 is not part of the minute: 0x5E must still decode as 30.
    lines[k + 10] = {0x40 | 30, 15, 0};
    // Taken as one 16-bit value, 0x096E holds hour 14 in its low five bits, day 11 in the next
    // five and month 2 above them.
    lines[k + 11] = {0x09, 0x60 | 14, 0};
    lines[k + 12] = {0x01, 25, 0};
    CVImageData target;
    target.VideoProtocol = VBI_PELCO;
    VbiState state;
    ASSERT_TRUE(decodePicture(target, lines, state));
    EXPECT_EQ(target.Channel, 7);
    EXPECT_EQ(target.Title, "AB");
    EXPECT_EQ(target.StatusFlags[1], 1);
    EXPECT_EQ(target.StatusFlags[0], 1);
    // The third value is the day of the week. It stays 0 although 11 February 2025 was a Tuesday,
    // so it is not worked out from the date.
    EXPECT_EQ(target.CurrentTime, (platform::SYSTEMTIME{2025, 2, 0, 11, 14, 30, 15, 0}));
}

namespace {
// The kind byte stands on both sides of the channel line; these tests use 0x42 for a status block
// and 0xC0 for a time block.
VbiLines robotBlock(uint8_t kind, uint8_t channelByte) {
    VbiLines lines{};
    lines[1] = {kind, 0, 0};
    lines[2] = {channelByte, 0, 0};
    lines[3] = {kind, 0, 0};
    return lines;
}
} // namespace

TEST(RobotPictureVbi, StatusBlockFeedsLaterTimeBlockOfChannel5) {
    VbiState state;
    CVImageData target;
    target.VideoProtocol = VBI_ROBOT;
    const int k = 1;
    VbiLines status = robotBlock(0x42, 0x42);
    status[k + 11] = {0xFF, 0xF0, 0}; // table 0: all channels 15-4 set
    status[k + 12] = {0x3C, 0xF0, 0}; // table 0 channels 3-0 (bits 5-2), table 1 channels 13-10
    status[k + 13] = {0, 0xFC, 0};    // table 1 channels 9-4
    ASSERT_TRUE(decodePicture(target, status, state));
    for (int c = 0; c < 16; ++c) EXPECT_EQ(state.RobotStatusTables[0][c], 1) << c;
    EXPECT_EQ(state.RobotStatusTables[1][5], 1);

    // Channel 5: bits 2-5 of line k + 1 hold NOT 5 = 0b1010.
    VbiLines time = robotBlock(0xC0, uint8_t(0xC0 | (0x0A << 2)));
    time[k + 5] = {uint8_t(0x21 << 2), uint8_t(((0x22 & 0x0F) << 4) | (0x22 >> 4)), 0};
    time[k + 10] = {0x40, 0x00, 0}; // table 3 channel 7
    time[k + 11] = {uint8_t(42 << 2), 0, 0};
    time[k + 12] = {uint8_t(9 << 2), 0x30, 0};
    time[k + 13] = {0, 0x20, 0};
    time[k + 14] = {0, uint8_t(21 << 3), 0};
    // Must use the state filled by the status block: flags 0 and 1 of channel 5 come from tables 0
    // and 1 stored there, and flag 2 stays 0 because nothing set table 2 for this channel.
    ASSERT_TRUE(decodePicture(target, time, state));
    EXPECT_EQ(target.Channel, 5);
    EXPECT_EQ(target.StatusFlags[0], 1);
    EXPECT_EQ(target.StatusFlags[1], 1);
    EXPECT_EQ(target.StatusFlags[2], 0);
    // 14 cells of 50 columns fit a 720-column line, so bits 1-0 of the second byte read as 0.
    EXPECT_EQ(target.Title, "!\x02");
    // The Robot fields overlap: minute and month take bits 5-4 of their neighbours.
    EXPECT_EQ(target.CurrentTime, (platform::SYSTEMTIME{0, 0x22, 0, 21, 9, 0x23, 42, 0}));
    EXPECT_EQ(state.RobotStatusTables[3][7], 1);
}

TEST(RobotPictureVbi, ChannelIsInvertedBits2To5) {
    struct Case {
        uint8_t byte;
        int channel;
    } cases[] = {{0xFC, 0}, {0xC0, 15}};
    // 0xFC has bits 5-2 all set, which inverts to 0; 0xC0 has them all clear, which inverts to 15.
    for (const auto& c : cases) {
        VbiState state;
        CVImageData target;
        target.VideoProtocol = VBI_ROBOT;
        ASSERT_TRUE(decodePicture(target, robotBlock(0xC0, c.byte), state));
        EXPECT_EQ(target.Channel, c.channel);
    }
}

TEST(PictureVbi, UnknownProtocolDecodesNothing) {
    CVImageData target;
    target.VideoProtocol = 3;
    VbiState state;
    EXPECT_FALSE(decodePicture(target, fixtures::DefaultBlock(0, stamp()), state));
}

TEST(LumaPlaneVbi, ReadsEveryOtherRowFromColumn112) {
    VbiLines lines{};
    const int m = 4;
    lines[m] = {0xA5, 0x32, 0};
    lines[m + 1] = {0, 0x20, 0};
    lines[m + 2] = {'X', 'Y', 0};
    lines[m + 7] = {24, 12, 0};
    lines[m + 8] = {31, 23, 0};
    lines[m + 9] = {59, 58, 0};
    std::vector<uint8_t> plane(720 * 480, 0);
    fixtures::PaintLumaVbi(plane, 720, 720, lines);
    CVImageData target;
    target.VideoProtocol = VBI_PELCO; // ignored by the luma decoder
    ASSERT_TRUE(ParseLumaPlaneVbi(target, plane.data(), 720, 480, 720));
    EXPECT_EQ(target.Channel, 2);
    EXPECT_EQ(target.StatusFlags[3], 1);
    // The title range runs into the date line, so the year byte 24 and month byte 12 also end up
    // as characters.
    EXPECT_EQ(target.Title, std::string("XY") + char(24) + char(12));
    EXPECT_EQ(target.CurrentTime, (platform::SYSTEMTIME{2024, 12, 0, 31, 23, 59, 58, 0}));
    EXPECT_EQ(target.VbiTimeValid, 1);

    // Too few rows: the missing ones are dark, no marker, VbiTimeValid cleared.
    EXPECT_FALSE(ParseLumaPlaneVbi(target, plane.data(), 720, 8, 720));
    EXPECT_EQ(target.VbiTimeValid, 0);
}

// A cell whose averaged columns run past the right edge counts the missing ones as dark: 12 of
// 24 bright columns average 127 (no bit), 13 average 138 (bit set).
TEST(LumaPlaneVbi, CellsCutByTheRightEdgeCountTheMissingColumnsAsDark) {
    struct Case {
        uint32_t width;
        uint8_t firstByte;
    };
    // Cell 0 averages columns 116..139, cell 1 columns 148..171.
    for (const Case c : {Case{116, 0x00}, Case{128, 0x00}, Case{129, 0x80}, Case{140, 0x80},
                         Case{160, 0x80}, Case{161, 0xC0}, Case{720, 0xFF}}) {
        // The plane is bright beyond c.width too, because the stride stays 720. A reader that
        // ignored the width would therefore see bright columns and set bits that must be clear. At
        // width 161 cell 1 has 13 columns, 148 to 160, and its bit is set; at 160 it has 12 and is
        // not.
        std::vector<uint8_t> plane(720 * 4, 255);
        const VbiPicture luma{plane.data(), c.width, 4, 720, 1, 0, false};
        EXPECT_EQ(ReadLumaLines(luma).b[0][0], c.firstByte) << c.width;
    }
}
