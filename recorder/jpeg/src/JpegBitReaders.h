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

// The 64-bit window of the MMX reader: bits 63-48 the next 16 bits, BitsLeft valid bits below.
inline int CJpegDecoder::GetBitsMmx(int n) {
    if (n == 0) return 0;
    const int result = static_cast<int>(BitBuf >> (64 - n));
    const int old = BitsLeft;
    BitsLeft -= n;
    if (BitsLeft > 0) {
        BitBuf <<= n;
    } else {
        RefillMmx(old, n);
    }
    return result;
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

// The same decode on the MMX reader: the tree is walked on the already-peeked low byte and
// the bits are taken in one call.
inline int CJpegDecoder::DecodeHuffmanMmx(const JpegHuffTable* table) {
    const int peek = PeekMmx16();
    int e = table->Lookup[peek >> 8];
    if (e >= 0) {
        GetBitsMmx(table->CodeSize[e]);
        return e;
    }
    int steps = 0;
    while (e < 0 && steps < 8) {
        const int bit = (peek >> (7 - steps)) & 1;
        e = table->Tree[bit ? -e - 1 : -e];
        ++steps;
    }
    GetBitsMmx(8 + steps);
    return e < 0 ? 0 : e; // a built tree is at most 8 levels deep
}

// T.81 Figure F.12: a value of magnitude category size from its size raw bits.
inline int CJpegDecoder::Extend(int bits, int size) {
    if (size == 0) return 0;
    return bits < JpegExtendThresholds[size] ? bits - (1 << size) + 1 : bits;
}
