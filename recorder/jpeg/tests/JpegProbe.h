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
    // Builds slot's table from counts (index 1-16) and symbols held by the caller.
    static void BuildTable(CJpegDecoder& d, int slot, uint8_t* counts, uint8_t* symbols, JpegHuffTable* table) {
        d.HuffCounts[slot] = counts;
        d.HuffSymbols[slot] = symbols;
        d.BuildHuffmanTable(slot, table);
        d.HuffCounts[slot] = nullptr;
        d.HuffSymbols[slot] = nullptr;
    }
    static int TreeSymbol(CJpegDecoder& d, const JpegHuffTable* table) { return d.DecodeHuffman(table); }
    // Where the integer reader stands: bytes left in the buffer, bits held, the next 16 bits and
    // the BitsLeft after them.
    struct IntegerState {
        int inLeft;
        int bitsLeft;
        uint32_t next16;
        uint32_t after;
        bool operator==(const IntegerState&) const = default;
    };
    static IntegerState IntegerReaderState(const CJpegDecoder& d) {
        const auto window = static_cast<uint32_t>(d.BitBuf);
        return {d.InLeft, d.BitsLeft, window & 0xFFFF, (window >> 16) >> (16 - d.BitsLeft)};
    }
};
