#pragma once
// The bit readers and the Huffman symbol decode, inline for the entropy decoders.
#include <algorithm>
#include <bit>
#include <cstring>

#include "JpegInternal.h"
#include "recorder/jpeg/CJpegDecoder.h"

// The 32-bit window of the marker reader and the integer entropy reader: bits 15-0 the next
// 16 bits, bits 31-16 the BitsLeft bits after them.
template <bool Entropy>
inline int CJpegDecoder::TakeWindowBits(int n) {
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

// The entropy reader of sequential MCU rows and progressive scans: a 64-bit window and the input
// position in locals for a whole row or scan, topped up with up to 8 plain bytes at once. The
// input copy ends in FF D9 padding, so the FF test on the loaded bytes also stops at its end.
// Bytes with an FF (stuffing, markers) and the end of the data go through GetEntropyByte.
//
// Outside the row the decoder keeps the state of its member reader: the 64-bit MMX window
// fetched 6 bytes at a time (chunk 6) or the 32-bit integer window fetched 2 at a time
// (chunk 2), each refilled once 16 bits or fewer are left. Which bytes that reader has taken
// depends only on the bits consumed, so Save hands back the bytes read ahead of it (plain
// bytes still in the buffer) or takes the ones it lacks: restarts and the marker search after
// the scan start from the same byte as before.
struct JpegFastReader {
    CJpegDecoder& d;
    const int chunk;
    uint64_t window = 0; // the next `valid` bits from bit 63 down; zeros below
    int valid = 0;
    const unsigned char* ptr = nullptr;
    int avail = 0;   // bytes at ptr before the padding
    int fetched = 0; // entropy bytes taken since Load
    int validAtLoad = 0;
    int leftAtLoad = 0;

    JpegFastReader(CJpegDecoder& decoder, int chunkBytes) : d(decoder), chunk(chunkBytes) {
        Load();
    }

    static uint64_t TopBits(int n) { return n == 0 ? 0 : ~uint64_t{0} << (64 - n); }

    void Load() {
        leftAtLoad = d.BitsLeft;
        validAtLoad = 16 + d.BitsLeft;
        valid = validAtLoad;
        fetched = 0;
        ptr = d.InPtr;
        avail = d.InLeft;
        if (chunk == 6) {
            window = d.BitBuf & TopBits(valid);
        } else {
            // Bits 15-0 the next 16 bits, then BitsLeft bits from bit 31 down.
            const uint32_t w = static_cast<uint32_t>(d.BitBuf);
            window = (uint64_t{w & 0xFFFF} << 48) |
                     (uint64_t{(w >> 16) >> (16 - d.BitsLeft)} << (48 - d.BitsLeft));
        }
    }

    // Bytes taken beyond (positive) or short of (negative) what the member reader would hold.
    int Lead(int* left) const {
        const int consumed = 8 * fetched + validAtLoad - valid;
        *left = leftAtLoad - consumed;
        int due = 0;
        if (*left <= 0) {
            const int refills = -*left / (8 * chunk) + 1;
            *left += 8 * chunk * refills;
            due = chunk * refills;
        }
        return fetched - due;
    }

    void Save() {
        int left = 0;
        const int lead = Lead(&left);
        if (lead < 0) {
            FetchSlow(-lead);
        } else {
            ptr -= lead;
            avail += lead;
            valid -= 8 * lead;
            window &= TopBits(valid);
        }
        d.InPtr = const_cast<unsigned char*>(ptr);
        d.InLeft = avail;
        d.BitsLeft = left;
        if (chunk == 6) {
            d.BitBuf = window;
        } else {
            d.BitBuf = (window >> 48) | (((window << 16) >> (64 - left)) << (32 - left));
        }
        leftAtLoad = left;
        validAtLoad = valid;
        fetched = 0;
    }

    // Up to 8 bytes without FF while they fit in the window.
    void FillFast() {
        uint64_t bytes = 0;
        std::memcpy(&bytes, ptr, 8);
        const uint64_t inverted = ~bytes; // FF bytes become zero bytes
        const uint64_t zeros = (inverted - 0x0101010101010101u) & ~inverted & 0x8080808080808080u;
        const int clean = zeros == 0 ? 8 : std::countr_zero(zeros) >> 3;
        const int take = std::min({clean, (64 - valid) >> 3, avail});
        if (take <= 0) return;
        const uint64_t big = __builtin_bswap64(bytes) & TopBits(8 * take);
        window |= big >> valid;
        valid += 8 * take;
        fetched += take;
        ptr += take;
        avail -= take;
    }

    // n (at most 8) entropy bytes through the byte rule of the member readers, the first in the
    // top byte. Static, so the reader's fields stay in registers around the call.
    [[gnu::noinline]] static uint64_t FetchBytes(CJpegDecoder& decoder, int n) {
        uint64_t bytes = 0;
        for (int i = 0; i < n; ++i)
            bytes |= uint64_t{static_cast<uint32_t>(decoder.GetEntropyByte())} << (56 - 8 * i);
        return bytes;
    }

    void FetchSlow(int n) {
        if (n <= 0) return;
        d.InPtr = const_cast<unsigned char*>(ptr);
        d.InLeft = avail;
        window |= FetchBytes(d, n) >> valid;
        valid += 8 * n;
        fetched += n;
        ptr = d.InPtr;
        avail = d.InLeft;
    }

    // At least 17 bits (as many as the member reader always holds), more where plain bytes allow.
    void Fill() {
        FillFast();
        if (valid < 17) {
            int left = 0;
            FetchSlow(-Lead(&left)); // short of the member reader, which holds 17 or more
        }
    }

    void Skip(int n) {
        window <<= n;
        valid -= n;
    }

    int Take(int n) { // n <= 16
        if (valid < n) Fill();
        const int result = static_cast<int>((window >> 1) >> (63 - n));
        Skip(n);
        return result;
    }

    int Symbol(const JpegHuffTable* table) {
        if (valid < 32) Fill();
        const int e = table->Fast[window >> (64 - JpegLookBits)];
        if (e >= 0) {
            Skip(e >> 8);
            return e & 0xFF;
        }
        int length = 0;
        const int symbol = JpegTreeSymbol(table, static_cast<int>(window >> 48), &length);
        Skip(length);
        return symbol;
    }

    // A symbol and the value of its magnitude bits (size = symbol & sizeMask; 0 above 16).
    // Refilled only when the lookahead itself runs short: a refill at every few symbols, at
    // places the branch predictor cannot foresee, cost more than the decoding around it.
    int SymbolWithValue(const JpegHuffTable* table, int sizeMask, int& value) {
        if (valid < JpegLookBits) Fill();
        const auto index = static_cast<size_t>(window >> (64 - JpegLookBits));
        const int32_t fast = table->FastValue[index];
        if (fast != 0) {
            Skip(fast & 0xFF);
            value = fast >> 8;
            return table->Fast[index] & 0xFF;
        }
        return SymbolWithValueSlow(table, index, sizeMask, value);
    }

    // The code or its magnitude bits reach past the lookahead: up to 32 bits.
    int SymbolWithValueSlow(const JpegHuffTable* table, size_t index, int sizeMask, int& value) {
        if (valid < 32) Fill(); // adds bits after the lookahead, which stays as it was
        const int e = table->Fast[index];
        int symbol = e & 0xFF;
        int length = e >> 8;
        if (e < 0) symbol = JpegTreeSymbol(table, static_cast<int>(window >> 48), &length);
        Skip(length);
        const int size = symbol & sizeMask;
        value = size <= 16 ? JpegExtend(Take(size), size) : 0;
        return symbol;
    }

    // One step through a sequential block's AC coefficients: the positions it moves past
    // (JpegAcAdvance) and the coefficient's value (0 for the steps without one).
    int CoefficientStep(const JpegHuffTable* table, int& value) {
        if (valid < JpegLookBits) Fill();
        const auto index = static_cast<size_t>(window >> (64 - JpegLookBits));
        const int32_t step = table->Step[index];
        if (step != 0) {
            Skip(step & 0xFF);
            value = step >> 16;
            return (step >> 8) & 0xFF;
        }
        const int symbol = SymbolWithValueSlow(table, index, 15, value);
        return JpegAcAdvance(symbol);
    }
};
