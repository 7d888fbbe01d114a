// CJpegDecoder: colour tables and the converters that turn an MCU row of samples into output
// lines (R, G, B, 0 per pixel, chroma replicated; grey copied), and the writer of B, G, R DIB
// rows straight from the samples.
#include <algorithm>
#include <cstring>

#include "JpegInternal.h"
#include "recorder/jpeg/CJpegDecoder.h"

// Converts decoded samples to pixels, either through lookup tables or through SIMD jobs. The
// tables filled here must exist before a scalar colour converter runs, since Store adds their
// entries to the luma. The Convert methods turn line y of an MCU row, or lines y and y + 1 where
// chroma is shared vertically, into the scan line buffers. The SIMD path and the packed writer
// instead describe the same sample positions in a job from ColourRowLayout and pass it to a row
// routine.
void CJpegDecoder::InitColorTables() {
    for (int i = 0; i < 256; ++i) {
        const int x = i - 128;
        // 16-bit fixed point, rounded by the added half: for i = 255, (91882 x 127 + 32768) >> 16
        // = 178.
        CrToR[i] = (91882 * x + 32768) >> 16;
        CbToB[i] = (116130 * x + 32768) >> 16;
        CrToG[i] = -46802 * x;
        // The green terms keep their 16 fraction bits and only this one carries the half, so their
        // sum is rounded once, in Store.
        CbToG[i] = -22554 * x + 32768;
    }
}

namespace {
// The four colour tables, passed to the per-pixel step so that it inlines into the loops.
struct ColorLookup {
    const int32_t* crToR;
    const int32_t* cbToB;
    const int32_t* crToG;
    const int32_t* cbToG;
};

inline void Store(const ColorLookup& t, unsigned char* out, int luma, int cb, int cr) {
    // Clamped through the range table: every sum lies within -256..511.
    const unsigned char* clamp = JpegRangeLimit.data() + 256;
    // With luma 200 and cr 255 the sum is 200 + 178 = 378, which the table clamps to 255. Only
    // three bytes are written; the fourth byte of the pixel keeps what the line held.
    out[0] = clamp[luma + t.crToR[cr]];
    out[1] = clamp[luma + ((t.cbToG[cb] + t.crToG[cr]) >> 16)];
    out[2] = clamp[luma + t.cbToB[cb]];
}
} // namespace

void CJpegDecoder::ConvertGray(int y) {
    // Whole blocks are copied, so the line needs room for 8 x OutMcusPerRow bytes even where the
    // picture is narrower.
    for (int m = 0; m < OutMcusPerRow; ++m)
        std::memcpy(ScanLine0 + 8 * m, SampleBuf + 64 * m + 8 * y, 8);
}

void CJpegDecoder::ConvertH1V1(int y) {
    const ColorLookup t{CrToR, CbToB, CrToG, CbToG};
    for (int m = 0; m < OutMcusPerRow; ++m) {
        // An MCU is three blocks of 64 samples, Y, Cb and Cr, so the same position in the next
        // plane lies 64 bytes on.
        const unsigned char* mcu = SampleBuf + 192 * m + 8 * y;
        unsigned char* out = ScanLine0 + 32 * m;
        for (int x = 0; x < 8; ++x) Store(t, out + 4 * x, mcu[x], mcu[64 + x], mcu[128 + x]);
    }
}

void CJpegDecoder::ConvertH2V1(int y) {
    const ColorLookup t{CrToR, CbToB, CrToG, CbToG};
    for (int m = 0; m < OutMcusPerRow; ++m) {
        const unsigned char* mcu = SampleBuf + 256 * m;
        const unsigned char* cb = mcu + 128 + 8 * y;
        const unsigned char* cr = mcu + 192 + 8 * y;
        unsigned char* out = ScanLine0 + 64 * m;
        // k picks the luma block and the matching half of the chroma row. For k = 1 and p = 2,
        // chroma sample 6 colours pixels 12 and 13.
        for (int k = 0; k < 2; ++k) {
            const unsigned char* luma = mcu + 64 * k + 8 * y;
            for (int p = 0; p < 4; ++p) {
                Store(t, out + 4 * (8 * k + 2 * p), luma[2 * p], cb[4 * k + p], cr[4 * k + p]);
                Store(t, out + 4 * (8 * k + 2 * p + 1), luma[2 * p + 1], cb[4 * k + p],
                      cr[4 * k + p]);
            }
        }
    }
}

void CJpegDecoder::ConvertH1V2(int y) {
    const ColorLookup t{CrToR, CbToB, CrToG, CbToG};
    const int r = y % 8;
    for (int m = 0; m < OutMcusPerRow; ++m) {
        const unsigned char* mcu = SampleBuf + 256 * m;
        // y must be even, because the second line reads the luma row after r and shares chroma row
        // y / 2. For y = 10, luma starts at 64 + 16 = 80 and 88, and Cb at 128 + 40 = 168.
        const unsigned char* luma = mcu + (y < 8 ? 0 : 64) + 8 * r;
        const unsigned char* cb = mcu + 128 + 8 * (y / 2);
        const unsigned char* cr = mcu + 192 + 8 * (y / 2);
        unsigned char* first = ScanLine0 + 32 * m;
        unsigned char* second = ScanLine1 + 32 * m;
        for (int x = 0; x < 8; ++x) {
            Store(t, first + 4 * x, luma[x], cb[x], cr[x]);
            Store(t, second + 4 * x, luma[8 + x], cb[x], cr[x]);
        }
    }
}

void CJpegDecoder::ConvertH2V2(int y) {
    const ColorLookup t{CrToR, CbToB, CrToG, CbToG};
    const int r = y % 8;
    for (int m = 0; m < OutMcusPerRow; ++m) {
        const unsigned char* mcu = SampleBuf + 384 * m;
        const unsigned char* cb = mcu + 256 + 8 * (y / 2);
        const unsigned char* cr = mcu + 320 + 8 * (y / 2);
        unsigned char* first = ScanLine0 + 64 * m;
        unsigned char* second = ScanLine1 + 64 * m;
        for (int k = 0; k < 2; ++k) {
            // Four luma blocks, two across and two down: y = 10 reads from 144 for k = 0 and from
            // 208 for k = 1. As in ConvertH1V2, y must be even so that luma + 8 stays inside the
            // block.
            const unsigned char* luma = mcu + (y < 8 ? 0 : 128) + 64 * k + 8 * r;
            for (int p = 0; p < 4; ++p) {
                const int chroma = 4 * k + p;
                for (int d = 0; d < 2; ++d) {
                    const int x = 8 * k + 2 * p + d;
                    Store(t, first + 4 * x, luma[2 * p + d], cb[chroma], cr[chroma]);
                    Store(t, second + 4 * x, luma[8 + 2 * p + d], cb[chroma], cr[chroma]);
                }
            }
        }
    }
}

// Where the samples of output line y (and y + 1 when they share chroma) lie inside one MCU.
ColourRowJob ColourRowLayout(int scanType, int y, bool pair) {
    const int r = y % 8;
    switch (scanType) {
    case 0: return {nullptr, 0, 64, {8 * y}, 0, 0, 1, 1, true, {}};
    case 1: {
        ColourRowJob job{nullptr, 0, 192, {8 * y}, 64 + 8 * y, 128 + 8 * y, 1, 1, false, {}};
        // Only this layout heeds pair: its two lines share no chroma but can still be handled
        // together as stacked rows.
        job.lines = pair ? 2 : 1;
        job.stacked = pair;
        return job;
    }
    case 2:
        return {nullptr, 0, 256, {8 * y, 64 + 8 * y}, 128 + 8 * y, 192 + 8 * y, 2, 1, false, {}};
    case 3: {
        const int luma = (y < 8 ? 0 : 64) + 8 * r;
        return {nullptr, 0,     256, {luma, luma + 8}, 128 + 8 * (y / 2), 192 + 8 * (y / 2), 1,
                2,       false, {}};
    }
    default: {
        // The first two luma offsets belong to line y, the last two to line y + 1. For y = 10 they
        // are 144, 208, 152 and 216.
        const int luma = (y < 8 ? 0 : 128) + 8 * r;
        return {nullptr,
                0,
                384,
                {luma, luma + 64, luma + 8, luma + 72},
                256 + 8 * (y / 2),
                320 + 8 * (y / 2),
                2,
                2,
                false,
                {}};
    }
    }
}

void CJpegDecoder::ConvertColourSimd(int y) {
    ColourRowJob job = ColourRowLayout(ScanType, y);
    job.samples = SampleBuf;
    job.mcus = OutMcusPerRow;
    job.out[0] = ScanLine0;
    job.out[1] = ScanLine1;
    // Both routines take the same job, so the choice of instruction set does not touch the layout.
    if (JpegSimd().UseAvx2()) {
        RgbxRowsAvx2(job);
    } else {
        RgbxRowsSse2(job);
    }
}

void CJpegDecoder::WritePackedRows(unsigned char* first, ptrdiff_t pitch, int lines,
                                   bool redFirst) {
    const int wholeMcus = OutWidth / McuWidth;
    // The fallback already needs SSSE3, so this method must not be entered on a processor with
    // SSE2 alone.
    const auto writeRows = JpegSimd().UseAvx2() ? BgrRowsAvx2 : BgrRowsSsse3;
    for (int y = 0; y < lines;) {
        ColourRowJob job = ColourRowLayout(ScanType, y, y + 1 < lines);
        // Vertically subsampled layouts describe two lines regardless of pair; an odd last line
        // cuts the job to one.
        job.lines = std::min(job.lines, lines - y);
        // For a single line both pointers name the same row, so none is formed beyond the last
        // row. A negative pitch writes the rows bottom-up.
        unsigned char* rows[2] = {first + pitch * y, first + pitch * (y + job.lines - 1)};
        job.samples = SampleBuf;
        job.mcus = wholeMcus;
        job.out[0] = rows[0];
        job.out[1] = rows[1];
        job.redFirst = redFirst;
        writeRows(job);
        // The last MCU hangs over the picture's right edge: it goes through a scratch copy.
        const int x = McuWidth * wholeMcus;
        if (x < OutWidth) {
            // 48 bytes hold the widest MCU, 16 pixels of 3 bytes. At width 100 with 16-pixel MCUs,
            // 6 are written directly and 12 bytes for the last 4 pixels are copied from here.
            unsigned char scratch[2][48];
            job.samples = SampleBuf + static_cast<ptrdiff_t>(job.mcuBytes) * wholeMcus;
            job.mcus = 1;
            job.out[0] = scratch[0];
            job.out[1] = scratch[1];
            BgrRowsSsse3(job);
            for (int i = 0; i < job.lines; ++i)
                std::memcpy(rows[i] + 3 * x, scratch[i], static_cast<size_t>(3 * (OutWidth - x)));
        }
        y += job.lines;
    }
}
