#pragma once
// Reaches into CJpegDecoder for the tests of its readers, blocks and tables.
#include <cstdint>
#include <vector>

#include "JpegBitReaders.h"

struct CJpegDecoderProbe {
    static void StartEntropy(CJpegDecoder& d, bool mmx) {
        d.UseMmxBits = mmx;
        d.ResetEntropyReader();
    }
    static int EntropyBits(CJpegDecoder& d, int n) { return d.GetEntropyBits(n); }
    static int MmxBits(CJpegDecoder& d, int n) { return d.GetBitsMmx(n); }
    static int EntropyByte(CJpegDecoder& d) { return d.GetEntropyByte(); }
    static const int16_t* Block(const CJpegDecoder& d, int j) { return d.BlockSeg[j]; }
    static void ColorTables(CJpegDecoder& d) { d.InitColorTables(); }
    static int CrToR(const CJpegDecoder& d, int i) { return d.CrToR[i]; }
    static int CbToB(const CJpegDecoder& d, int i) { return d.CbToB[i]; }
    static void Pixel(const CJpegDecoder& d, unsigned char* out, int y, int cb, int cr) { d.StorePixel(out, y, cb, cr); }
    static int RestartsSeen(const CJpegDecoder& d) { return d.NextRestartNum; }
};
