// The VBI decoder of ".dvr" frame headers: the 280-byte bit block is the same bitmap that the
// wavelet decoder paints as the VBI stripe, so it is turned back into pixel lines and read with
// the Default cell positions.
#include <array>
#include <string>

#include "VbiFields.h"
#include "readers/VbiDecoding.h"

namespace {

constexpr int kRows = 14;
constexpr int kBitsPerRow = 80;
constexpr int kColumnsPerBit = 9;
constexpr int kLines = 15;

struct HeaderLines {
    uint8_t d[kLines + 1][2] = {}; // one spare line so line L + 1 always exists (reads as 0)
};

// Bit j of a row: the low byte of little-endian word j / 8, most significant bit first.
bool rowBit(const uint8_t* bits, int row, int j) {
    const uint8_t low = bits[row * 20 + (j / 8) * 2];
    return (low >> (7 - j % 8)) & 1;
}

// One pixel line: the row's bits from its first set bit on, each 9 columns wide.
struct PixelLine {
    const uint8_t* bits;
    int row;
    int firstSet;
    bool at(int column) const {
        const int j = firstSet + column / kColumnsPerBit;
        return j < kBitsPerRow && rowBit(bits, row, j);
    }
};

uint8_t decodeLineByte(const PixelLine& line, int n) {
    uint8_t value = 0;
    for (int h = 7; h >= 0; --h) {
        const int start = 88 + 256 * n + 32 * (7 - h);
        int ones = 0;
        for (int c = start; c < start + 32; ++c) ones += line.at(c) ? 1 : 0;
        if (ones > 16) value |= uint8_t(1 << h); // a tie gives 0
    }
    return value;
}

HeaderLines rebuildLines(const uint8_t* bits) {
    HeaderLines lines;
    int produced = 0;
    for (int row = 0; row < kRows; ++row) {
        int first = 0;
        while (first < kBitsPerRow && !rowBit(bits, row, first)) ++first;
        if (first == kBitsPerRow) continue; // a dark row gives no line
        const PixelLine line{bits, row, first};
        lines.d[produced][0] = decodeLineByte(line, 0);
        lines.d[produced][1] = decodeLineByte(line, 1);
        ++produced;
    }
    return lines;
}

void setTimeFromLines(CVImageData& target, const HeaderLines& l, int e) {
    SetVbiTime(target, 2000 + l.d[e - 3][0], l.d[e - 3][1], l.d[e - 2][0], l.d[e - 2][1],
               l.d[e - 1][0], l.d[e - 1][1]);
}

} // namespace

bool DecodeHeaderVbi(CVImageData& target, const uint8_t* bits) {
    if (target.VideoProtocol != VBI_DEFAULT || !bits) return false;
    const HeaderLines l = rebuildLines(bits);
    for (int L = 0; L < kLines; ++L) {
        if (l.d[L][0] != 0xA5) continue;
        if ((l.d[L][1] & 0x0F) == (l.d[L + 1][1] >> 4)) {
            SetChannelAndFlags(target, l.d[L][1]);
            if (L > 11) return false;
            const int t = L <= 5 ? L : L - 11;
            std::string title;
            for (int j = t + 2; j <= t + 7; ++j) {
                if (j < 0) continue;
                AppendIfNonZero(title, l.d[j][0]);
                AppendIfNonZero(title, l.d[j][1]);
            }
            if (!title.empty()) target.Title = title;
            // The closing line must leave room for the three time lines before it.
            for (int e = L + 1 < 3 ? 3 : L + 1; e < kLines; ++e) {
                if (l.d[e][0] != 0xA5) continue;
                setTimeFromLines(target, l, e);
                target.VbiTimeValid = 1;
                return true;
            }
            return false;
        }
        if (L > 5) {
            // A closing line on its own: the time is in the three lines before it.
            SetChannelAndFlags(target, l.d[L][1]);
            setTimeFromLines(target, l, L);
            return true;
        }
    }
    return false;
}
