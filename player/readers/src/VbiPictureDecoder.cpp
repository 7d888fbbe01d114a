// The VBI decoders that read pictures: ".dvr" 24-bit pictures (Default, Pelco, Robot) and the
// ".mpg" luma plane.
#include <string>

#include "VbiFields.h"
#include "VbiLineBytes.h"
#include "readers/VbiDecoding.h"

namespace {

using Lines = uint8_t[VbiLineBytes::Lines][3];

// Looks for the marker row m: 0xA5 in its first byte, and a channel nibble that the high nibble of
// the next row's second byte repeats. Stopping at 28 keeps row m + 1 inside the 30 lines.
bool decodeDefault(CVImageData& target, const Lines& b) {
    int m = 0;
    while (m <= 28 && !(b[m][0] == 0xA5 && (b[m][1] & 0x0F) == (b[m + 1][1] >> 4))) ++m;
    if (m > 28) return false;
    SetChannelAndFlags(target, b[m][1]);
    if (m > 11) return false; // channel and flags stay set
    // A marker in rows 9 to 11 leaves its title to be read from the rows above it: m = 9 gives t =
    // -2 and title rows 0 to 5, while m = 8 gives rows 10 to 15.
    const int t = m <= 8 ? m : m - 11;
    std::string title;
    for (int j = t + 2; j <= t + 7; ++j) {
        if (j < 0) continue;
        AppendIfNonZero(title, b[j][0]);
        AppendIfNonZero(title, b[j][1]);
    }
    // An empty title keeps the one already in the target, unlike the other decoders here, which
    // overwrite it.
    if (!title.empty()) target.Title = title;
    // The time is found from the next 0xA5 row after the marker and sits in the three rows before
    // it. Starting at row 3 or later keeps n - 3 from going below 0.
    for (int n = m + 1 < 3 ? 3 : m + 1; n < VbiLineBytes::Lines; ++n) {
        if (b[n][0] != 0xA5) continue;
        SetVbiTime(target, 2000 + b[n - 3][0], b[n - 3][1], b[n - 2][0], b[n - 2][1], b[n - 1][0],
                   b[n - 1][1]);
        break;
    }
    target.VbiTimeValid = 1;
    return true;
}

// The block starts at row k and its last field is the year in row k + 12, so k may be at most 17
// to stay within row 29. The mask 0xF3 ignores bits 2 and 3 of the marker bytes, because in row k
// they carry flags 1 and 0.
bool decodePelco(CVImageData& target, const Lines& b) {
    int k = 0;
    while (k <= 17 && !((b[k][0] & 0xF3) == 0x90 && (b[k + 2][0] & 0xF3) == 0x92)) ++k;
    if (k > 17) return false;
    target.Channel = b[k + 1][1] & 0x0F;
    target.StatusFlags[1] = (b[k][0] >> 2) & 1;
    target.StatusFlags[2] = 0;
    target.StatusFlags[3] = 0;
    target.StatusFlags[0] = (b[k][0] >> 3) & 1;
    std::string title;
    for (int j = k + 3; j <= k + 8; ++j) {
        // Bit 7 is cleared before the zero test, so a lone 0x80 adds no NUL to the title.
        AppendIfNonZero(title, b[j][0] & 0x7F);
        AppendIfNonZero(title, b[j][1] & 0x7F);
    }
    target.Title = title;
    const uint8_t* date = b[k + 11];
    const int minute = b[k + 10][0] & 0x3F;
    const int second = b[k + 10][1];
    // The day is split over both bytes: 0x2E 0xEE gives month 11, day 2 * 8 + 7 = 23 and hour 14.
    const int month = (date[0] >> 2) & 0x0F;
    const int day = ((date[0] & 0x03) << 3) | (date[1] >> 5);
    const int hour = date[1] & 0x1F;
    SetVbiTime(target, 2000 + b[k + 12][1], month, day, hour, minute, second);
    target.VbiTimeValid = 1;
    return true;
}

// Channels high down to low take bits from bitHigh down of value.
void assignFlags(uint8_t* table, int channelHigh, int channelLow, unsigned value, int bitHigh) {
    // Channels 7 to 4 with bitHigh 6 read bits 6 to 3, so a value of 0x48 sets channels 7 and 4
    // and clears 6 and 5.
    for (int c = channelHigh, bit = bitHigh; c >= channelLow; --c, --bit)
        table[c] = (value >> bit) & 1;
}

// Three rows in a row must show the same kind in their top two and bottom two bits; bits 2 to 5
// stay free for data such as the channel.
bool isRobotBlock(const Lines& b, int k, uint8_t kind) {
    return (b[k][0] & 0xC3) == kind && (b[k + 1][0] & 0xC3) == kind && (b[k + 2][0] & 0xC3) == kind;
}

// Besides the time, this block carries the table 3 flags of channels 0 to 7; channels 8 to 15 come
// with the status block.
void decodeRobotTime(CVImageData& target, const Lines& b, int k, VbiState& state) {
    uint8_t* table3 = state.RobotStatusTables[3];
    assignFlags(table3, 7, 4, b[k + 10][0], 6);
    table3[3] = 0;
    assignFlags(table3, 2, 0, b[k + 10][1], 7);
    const int second = b[k + 11][0] >> 2;
    const int minute = (b[k + 11][0] & 0x30) | (b[k + 12][1] >> 4);
    const int hour = b[k + 12][0] >> 2;
    const int month = (b[k + 12][0] & 0x30) | (b[k + 13][1] >> 4);
    const int day = (b[k + 14][1] >> 3) & 0x1F;
    // The Robot picture lines carry no year, so their time is never plausible.
    SetVbiTime(target, 0, month, day, hour, minute, second);
}

// Fills tables 0 and 1 for all 16 channels but only the upper half of table 3, leaving the lower
// half as the last time block set it.
void decodeRobotStatus(const Lines& b, int k, VbiState& state) {
    uint8_t(&t)[4][16] = state.RobotStatusTables;
    assignFlags(t[3], 15, 12, b[k + 10][0], 6);
    t[3][11] = 0;
    assignFlags(t[3], 10, 8, b[k + 10][1], 7);
    assignFlags(t[0], 15, 8, b[k + 11][0], 7);
    assignFlags(t[0], 7, 4, b[k + 11][1], 7);
    assignFlags(t[0], 3, 0, b[k + 12][0], 5);
    assignFlags(t[1], 15, 14, b[k + 12][0], 1);
    assignFlags(t[1], 13, 10, b[k + 12][1], 7);
    assignFlags(t[1], 9, 4, b[k + 13][1], 7);
    assignFlags(t[1], 3, 0, b[k + 12][0], 7);
}

bool decodeRobot(CVImageData& target, const Lines& b, VbiState& state) {
    int k = 0;
    bool timeBlock = false;
    // The search ends at row 15 because a time block is read up to row k + 14, which is then 29,
    // the last line.
    for (; k <= 15; ++k) {
        timeBlock = isRobotBlock(b, k, 0xC0);
        if (timeBlock || isRobotBlock(b, k, 0x42)) break;
    }
    if (k > 15) return false;
    // The channel is stored inverted in bits 2 to 5: a byte of 0xF0 gives channel 3, and 0xFC
    // gives channel 0.
    target.Channel = uint8_t(~(b[k + 1][0] >> 2) & 0x0F);
    if (timeBlock)
        decodeRobotTime(target, b, k, state);
    else
        decodeRobotStatus(b, k, state);
    // A block updates only part of the tables, so the flags are looked up in the caller's state,
    // which must live on from picture to picture.
    for (int n = 0; n < 4; ++n) target.StatusFlags[n] = state.RobotStatusTables[n][target.Channel];
    std::string title;
    // Five rows give at most ten characters of six bits each; zero values are dropped.
    for (int j = k + 5; j <= k + 9; ++j) {
        AppendIfNonZero(title, uint8_t((b[j][0] >> 2) & 0x3F));
        AppendIfNonZero(title, uint8_t(((b[j][1] & 0x03) << 4) | (b[j][1] >> 4)));
    }
    target.Title = title;
    target.VbiTimeValid = 1;
    return true;
}

// The marker needs only a non-zero high nibble in the next row's second byte, not a match with the
// channel. Its search ends at row 20 because the time reaches row m + 9.
bool decodeLuma(CVImageData& target, const Lines& b) {
    int m = 0;
    while (m <= 20 && !(b[m][0] == 0xA5 && (b[m + 1][1] >> 4) != 0)) ++m;
    if (m > 20) {
        // A failed search clears the valid mark here, while the 24-bit decoders leave it as it
        // was.
        target.VbiTimeValid = 0;
        return false;
    }
    SetChannelAndFlags(target, b[m][1]);
    std::string title;
    for (int j = m + 2; j <= m + 7; ++j) {
        AppendIfNonZero(title, b[j][0]);
        AppendIfNonZero(title, b[j][1]);
    }
    target.Title = title;
    SetVbiTime(target, 2000 + b[m + 7][0], b[m + 7][1], b[m + 8][0], b[m + 8][1], b[m + 9][0],
               b[m + 9][1]);
    target.VbiTimeValid = 1;
    return true;
}

} // namespace

// Samples the rows once into bytes and hands them to the decoder of the target's protocol. A
// protocol out of range returns false with the target untouched; state is used by Robot alone.
bool DecodeDvrPictureVbi(CVImageData& target, const uint8_t* picture, uint32_t width,
                         uint32_t height, size_t stride, bool bottomUp, VbiState& state) {
    const int protocol = target.VideoProtocol;
    if (protocol < VBI_DEFAULT || protocol > VBI_ROBOT) return false;
    VbiPicture view{picture, width, height, stride, 3, 1, bottomUp};
    const VbiLineBytes lines = ReadPictureLines(view, protocol);
    switch (protocol) {
    case VBI_DEFAULT: return decodeDefault(target, lines.b);
    case VBI_PELCO: return decodePelco(target, lines.b);
    default: return decodeRobot(target, lines.b, state);
    }
}

bool ParseLumaPlaneVbi(CVImageData& target, const uint8_t* luma, uint32_t width, uint32_t rows,
                       size_t stride) {
    VbiPicture view{luma, width, rows, stride, 1, 0, false};
    return decodeLuma(target, ReadLumaLines(view).b);
}
