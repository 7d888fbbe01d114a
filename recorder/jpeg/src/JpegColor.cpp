// CJpegDecoder: colour tables and the converters that turn an MCU row of samples into output
// lines (R, G, B, 0 per pixel, chroma replicated; grey copied).
#include <algorithm>
#include <cstring>

#include "JpegInternal.h"
#include "recorder/jpeg/CJpegDecoder.h"

void CJpegDecoder::InitColorTables() {
    for (int i = 0; i < 256; ++i) {
        const int x = i - 128;
        CrToR[i] = (91882 * x + 32768) >> 16;
        CbToB[i] = (116130 * x + 32768) >> 16;
        CrToG[i] = -46802 * x;
        CbToG[i] = -22554 * x + 32768;
    }
}

void CJpegDecoder::StorePixel(unsigned char* out, int luma, int cb, int cr) const {
    out[0] = static_cast<unsigned char>(std::clamp(luma + CrToR[cr], 0, 255));
    out[1] = static_cast<unsigned char>(std::clamp(luma + ((CbToG[cb] + CrToG[cr]) >> 16), 0, 255));
    out[2] = static_cast<unsigned char>(std::clamp(luma + CbToB[cb], 0, 255));
}

void CJpegDecoder::ConvertGray(int y) {
    for (int m = 0; m < MaxMcusPerRow; ++m) std::memcpy(ScanLine0 + 8 * m, SampleBuf + 64 * m + 8 * y, 8);
}

void CJpegDecoder::ConvertH1V1(int y) {
    for (int m = 0; m < MaxMcusPerRow; ++m) {
        const unsigned char* mcu = SampleBuf + 192 * m + 8 * y;
        unsigned char* out = ScanLine0 + 32 * m;
        for (int x = 0; x < 8; ++x) StorePixel(out + 4 * x, mcu[x], mcu[64 + x], mcu[128 + x]);
    }
}

void CJpegDecoder::ConvertH2V1(int y) {
    for (int m = 0; m < MaxMcusPerRow; ++m) {
        const unsigned char* mcu = SampleBuf + 256 * m;
        const unsigned char* cb = mcu + 128 + 8 * y;
        const unsigned char* cr = mcu + 192 + 8 * y;
        unsigned char* out = ScanLine0 + 64 * m;
        for (int k = 0; k < 2; ++k) {
            const unsigned char* luma = mcu + 64 * k + 8 * y;
            for (int p = 0; p < 4; ++p) {
                StorePixel(out + 4 * (8 * k + 2 * p), luma[2 * p], cb[4 * k + p], cr[4 * k + p]);
                StorePixel(out + 4 * (8 * k + 2 * p + 1), luma[2 * p + 1], cb[4 * k + p], cr[4 * k + p]);
            }
        }
    }
}

void CJpegDecoder::ConvertH1V2(int y) {
    const int r = y % 8;
    for (int m = 0; m < MaxMcusPerRow; ++m) {
        const unsigned char* mcu = SampleBuf + 256 * m;
        const unsigned char* luma = mcu + (y < 8 ? 0 : 64) + 8 * r;
        const unsigned char* cb = mcu + 128 + 8 * (y / 2);
        const unsigned char* cr = mcu + 192 + 8 * (y / 2);
        unsigned char* first = ScanLine0 + 32 * m;
        unsigned char* second = ScanLine1 + 32 * m;
        for (int x = 0; x < 8; ++x) {
            StorePixel(first + 4 * x, luma[x], cb[x], cr[x]);
            StorePixel(second + 4 * x, luma[8 + x], cb[x], cr[x]);
        }
    }
}

void CJpegDecoder::ConvertH2V2(int y) {
    const int r = y % 8;
    for (int m = 0; m < MaxMcusPerRow; ++m) {
        const unsigned char* mcu = SampleBuf + 384 * m;
        const unsigned char* cb = mcu + 256 + 8 * (y / 2);
        const unsigned char* cr = mcu + 320 + 8 * (y / 2);
        unsigned char* first = ScanLine0 + 64 * m;
        unsigned char* second = ScanLine1 + 64 * m;
        for (int k = 0; k < 2; ++k) {
            const unsigned char* luma = mcu + (y < 8 ? 0 : 128) + 64 * k + 8 * r;
            for (int p = 0; p < 4; ++p) {
                const int chroma = 4 * k + p;
                for (int d = 0; d < 2; ++d) {
                    const int x = 8 * k + 2 * p + d;
                    StorePixel(first + 4 * x, luma[2 * p + d], cb[chroma], cr[chroma]);
                    StorePixel(second + 4 * x, luma[8 + 2 * p + d], cb[chroma], cr[chroma]);
                }
            }
        }
    }
}
