/*
 * Turns the top rows of a picture into bytes by measuring brightness cell by cell. Both readers
 * start from zeroed lines and let readCells set the bright bits, so a skipped row stays zero and
 * keeps its index. The picture reader starts each row at its first bright column, while the luma
 * reader uses fixed columns.
 */
#include "VbiLineBytes.h"

#include "vbi_tables.h"

int VbiPicture::brightness(int64_t x, int64_t row) const {
    if (!data || x < 0 || row < 0 || x >= int64_t(width) || row >= int64_t(height)) return 0;
    // In a bottom-up picture of height 240, row 0 from the top is stored row 239.
    const int64_t stored = bottomUp ? int64_t(height) - 1 - row : row;
    return data[size_t(stored) * stride + size_t(x) * bytesPerPixel + brightnessOffset];
}

namespace {

// The integer average of count columns from x on is above 128.
bool averageAbove128(const VbiPicture& p, int64_t row, int64_t x, int count) {
    int64_t sum = 0;
    if (p.data && row >= 0 && row < int64_t(p.height) && x >= 0 && x + count <= int64_t(p.width)) {
        // Wholly inside the picture (the usual case, read for every field shown): straight from the row.
        const int64_t stored = p.bottomUp ? int64_t(p.height) - 1 - row : row;
        const uint8_t* pixel =
            p.data + size_t(stored) * p.stride + size_t(x) * p.bytesPerPixel + p.brightnessOffset;
        for (int i = 0; i < count; ++i) sum += pixel[size_t(i) * p.bytesPerPixel];
    } else {
        // Columns past the edge add 0 but still count in the divisor, so a cut cell reads darker.
        for (int i = 0; i < count; ++i) sum += p.brightness(x + i, row);
    }
    // The division drops the remainder: over 4 columns a sum of 515 gives 128 and is dark, 516
    // gives 129 and is bright.
    return sum / count > 128;
}

// Cells follow each other without gaps while their start is inside the picture; at most 24
// bits fit the line's three bytes.
void readCells(const VbiPicture& p, int64_t row, int64_t firstCell, int cellWidth, int averageFrom,
               int averageCount, uint8_t* out) {
    int bit = 0;
    for (int64_t start = firstCell; start < int64_t(p.width) && bit < 24;
         start += cellWidth, ++bit) {
        // Bit 9, for example, goes to byte 1 with mask 0x40.
        if (averageAbove128(p, row, start + averageFrom, averageCount))
            out[bit / 8] |= uint8_t(0x80 >> (bit % 8));
    }
}

int64_t firstBrightColumn(const VbiPicture& p, int64_t row) {
    for (int64_t x = 0; x < int64_t(p.width); ++x)
        if (p.brightness(x, row) > 128) return x;
    return -1;
}

} // namespace

VbiLineBytes ReadPictureLines(const VbiPicture& picture, int protocol) {
    VbiLineBytes lines;
    if (protocol < 0 || protocol >= int(kVbiCellLayouts.size())) return lines;
    const VbiCellLayout& layout = kVbiCellLayouts[size_t(protocol)];
    for (int i = 0; i < VbiLineBytes::Lines; ++i) {
        const int64_t x0 = firstBrightColumn(picture, i);
        if (x0 < 0) continue;
        if (layout.x0Below720 && x0 >= 720) continue;
        // One bright column does not make a line: the check stretch must be bright on average too.
        if (!averageAbove128(picture, i, x0 + layout.checkFrom, layout.checkCount)) continue;
        readCells(picture, i, x0 + layout.firstCell, layout.cellWidth, layout.averageFrom,
                  layout.averageCount, lines.b[i]);
    }
    return lines;
}

VbiLineBytes ReadLumaLines(const VbiPicture& luma) {
    VbiLineBytes lines;
    // In a plane 720 columns wide only 19 cells start inside the row, the last at column 688, so
    // the third byte gets three bits.
    for (int i = 0; i < VbiLineBytes::Lines; ++i)
        readCells(luma, 2 * i, kLumaFirstCell, kLumaCellWidth, kLumaAverageFrom, kLumaAverageCount,
                  lines.b[i]);
    return lines;
}
