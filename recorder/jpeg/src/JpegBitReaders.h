#pragma once
// The bit readers and the Huffman symbol decode, inline for the entropy decoders.
#include <bit>

#include "JpegInternal.h"
#include "recorder/jpeg/CJpegDecoder.h"

// The 32-bit window of the marker reader and the integer entropy reader: bits 15-0 the next
// 16 bits, bits 31-16 the BitsLeft bits after them.
template <bool Entropy> inline int CJpegDecoder::TakeWindowBits(int n) {
    uint32_t window = static_cast<uint32_t>(BitBuf);
    const int result = static_cast<int>((window & 0xFFFF) >> (16 - n));
    const int old = BitsLeft;
    BitsLeft -= n;
    if (BitsLeft > 0) {
        window = std::rotl(window, n);
    } else {
        window = std::rotl(window, old);
        const uint32_t c1 = static_cast<uint32_t>(Entropy ? GetEntropyByte() : GetByte());
        const uint32_t c2 = static_cast<uint32_t>(Entropy ? GetEntropyByte() : GetByte());
        window = (window & 0xFFFF) | (c1 << 24) | (c2 << 16);
        window = std::rotl(window, n - old);
        BitsLeft += 16;
    }
    BitBuf = window;
    return result;
}

inline int CJpegDecoder::GetBits(int n) { return TakeWindowBits<false>(n); }

inline int CJpegDecoder::GetEntropyBits(int n) {
    if (n == 0) return 0;
    return TakeWindowBits<true>(n);
}

// Huffman symbol decode on the integer reader: 8-bit lookup, then the tree bit by bit.
inline int CJpegDecoder::DecodeHuffman(const JpegHuffTable* table) {
    int e = table->Lookup[PeekEntropy8()];
    if (e >= 0) {
        GetEntropyBits(table->CodeSize[e]);
        return e;
    }
    GetEntropyBits(8);
    do {
        const int bit = GetEntropyBits(1);
        e = table->Tree[bit ? -e - 1 : -e];
    } while (e < 0);
    return e;
}

// T.81 Figure F.12: a value of magnitude category size from its size raw bits.
// Without a branch: below the threshold the value is bits - 2^size + 1 (size 0 gives 0).
inline int CJpegDecoder::Extend(int bits, int size) {
    const int below = (bits - JpegExtendThresholds[size]) >> 31; // -1 below the threshold, else 0
    return bits + (below & (1 - (1 << size)));
}

// The row decoder's view of the integer reader: the member operations themselves.
struct JpegIntegerReader {
    CJpegDecoder& d;
    int Symbol(const JpegHuffTable* table) { return d.DecodeHuffman(table); }
    int Bits(int n) { return d.GetEntropyBits(n); }
    // A symbol and the raw bits of its magnitude (size = symbol & sizeMask; none above 16).
    int SymbolWithBits(const JpegHuffTable* table, int sizeMask, int& raw) {
        const int symbol = Symbol(table);
        const int size = symbol & sizeMask;
        raw = size <= 16 ? Bits(size) : 0;
        return symbol;
    }
    void Save() {}
    void Load() {}
};

// The MMX reader: a 64-bit window refilled 48 bits at a time, 6 bytes at once when the buffer
// holds 12 and none of the 6 is FF. The Huffman decode walks the tree on the peeked low byte
// and takes the bits in one call. The row decoder keeps the window in locals for the whole
// row (as the MMX registers held it) and writes it back around restarts.
struct JpegMmxReader {
    CJpegDecoder& d;
    uint64_t window = d.BitBuf;
    int left = d.BitsLeft;

    void Save() {
        d.BitBuf = window;
        d.BitsLeft = left;
    }
    void Load() {
        window = d.BitBuf;
        left = d.BitsLeft;
    }
    static bool NoFfIn6(const unsigned char* p) {
        for (int i = 0; i < 6; ++i)
            if (p[i] == 0xFF) return false;
        return true;
    }
    int Bits(int n) {
        if (n == 0) return 0;
        const int result = static_cast<int>(window >> (64 - n));
        const int old = left;
        left -= n;
        if (left > 0) {
            window <<= n;
        } else if (d.InLeft >= 12 && NoFfIn6(d.InPtr)) {
            const unsigned char* p = d.InPtr;
            const uint64_t fresh = (uint64_t{p[0]} << 40) | (uint64_t{p[1]} << 32) | (uint64_t{p[2]} << 24) |
                                   (uint64_t{p[3]} << 16) | (uint64_t{p[4]} << 8) | uint64_t{p[5]};
            d.InPtr += 6;
            d.InLeft -= 6;
            window = ((window << old) | fresh) << (n - old);
            left += 48;
        } else {
            Save();
            d.RefillMmx(old, n);
            Load();
        }
        return result;
    }
    int Symbol(const JpegHuffTable* table) {
        const int peek = static_cast<int>(window >> 48);
        int e = table->Lookup[peek >> 8];
        if (e >= 0) {
            Bits(table->CodeSize[e]);
            return e;
        }
        int steps = 0;
        while (e < 0 && steps < 8) {
            const int bit = (peek >> (7 - steps)) & 1;
            e = table->Tree[bit ? -e - 1 : -e];
            ++steps;
        }
        Bits(8 + steps);
        return e < 0 ? 0 : e;
    }
    // As the integer reader's, but a short code and its magnitude bits that both lie in the
    // peeked 16 bits are taken in one step (the same bits, in the same order).
    int SymbolWithBits(const JpegHuffTable* table, int sizeMask, int& raw) {
        const int peek = static_cast<int>(window >> 48);
        const int e = table->Lookup[peek >> 8];
        if (e >= 0) {
            const int length = table->CodeSize[e];
            const int size = e & sizeMask;
            if (length + size <= 16) {
                raw = (peek >> (16 - length - size)) & ((1 << size) - 1);
                Bits(length + size);
                return e;
            }
        }
        const int symbol = Symbol(table);
        const int size = symbol & sizeMask;
        raw = size <= 16 ? Bits(size) : 0;
        return symbol;
    }
};

// The 64-bit window of the MMX reader: bits 63-48 the next 16 bits, BitsLeft valid bits below.
inline int CJpegDecoder::GetBitsMmx(int n) {
    JpegMmxReader reader{*this};
    const int result = reader.Bits(n);
    reader.Save();
    return result;
}
