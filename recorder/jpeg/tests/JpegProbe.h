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
    // The integer reader's entropy bits, one call at a time.
    static int EntropyBits(CJpegDecoder& d, int n) {
        return n == 0 ? 0 : d.TakeWindowBits<true>(n);
    }
    // The 64-bit window of the MMX reader: bits 63-48 the next 16 bits, BitsLeft valid bits below.
    static int MmxBits(CJpegDecoder& d, int n) {
        JpegFastReader reader(d, 6);
        const int result = reader.Take(n);
        reader.Save();
        return result;
    }
    static int EntropyByte(CJpegDecoder& d) { return d.GetEntropyByte(); }
    static const int16_t* Block(const CJpegDecoder& d, int j) { return d.BlockSeg[j]; }
    static void ColorTables(CJpegDecoder& d) { d.InitColorTables(); }
    static int CrToR(const CJpegDecoder& d, int i) { return d.CrToR[i]; }
    static int CbToB(const CJpegDecoder& d, int i) { return d.CbToB[i]; }
    // One pixel through the colour tables, clamped through the range table: the reference of
    // the row converters.
    static void Pixel(const CJpegDecoder& d, unsigned char* out, int y, int cb, int cr) {
        const unsigned char* clamp = JpegRangeLimit.data() + 256;
        out[0] = clamp[y + d.CrToR[cr]];
        out[1] = clamp[y + ((d.CbToG[cb] + d.CrToG[cr]) >> 16)];
        out[2] = clamp[y + d.CbToB[cb]];
    }
    static int RestartsSeen(const CJpegDecoder& d) { return d.NextRestartNum; }
    // Builds slot's table from counts (index 1-16) and symbols held by the caller.
    static void BuildTable(CJpegDecoder& d, int slot, uint8_t* counts, uint8_t* symbols,
                           JpegHuffTable* table) {
        d.HuffCounts[slot] = counts;
        d.HuffSymbols[slot] = symbols;
        d.BuildHuffmanTable(slot, table);
        d.HuffCounts[slot] = nullptr;
        d.HuffSymbols[slot] = nullptr;
    }
    // Huffman symbol decode on the integer reader: 8-bit lookup, then the tree bit by bit. The
    // reference the lookahead tables of the row reader are tested against.
    static int TreeSymbol(CJpegDecoder& d, const JpegHuffTable* table) {
        int e = table->Lookup[static_cast<int>((d.BitBuf >> 8) & 0xFF)];
        if (e >= 0) {
            EntropyBits(d, table->CodeSize[e]);
            return e;
        }
        EntropyBits(d, 8);
        do {
            const int bit = EntropyBits(d, 1);
            e = table->Tree[bit ? -e - 1 : -e];
        } while (e < 0);
        return e;
    }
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
