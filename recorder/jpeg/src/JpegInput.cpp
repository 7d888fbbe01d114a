// CJpegDecoder: the input buffer, byte push-back, the marker reader and both entropy readers.
#include <algorithm>
#include <bit>
#include <cstring>

#include "JpegBitReaders.h"
#include "JpegInternal.h"
#include "recorder/jpeg/CJpegDecoder.h"

namespace {
constexpr int PushBackZone = 128;
constexpr int DataArea = 4096;
} // namespace

void CJpegDecoder::FillBuffer() {
    unsigned char* data = InBuf + PushBackZone;
    InPtr = data;
    InLeft = 0;
    if (EndOfStream) return;
    while (InLeft < DataArea && !EndOfStream) {
        const int request = DataArea - InLeft;
        const int got = Stream->Read(data + InLeft, request, &EndOfStream);
        // A result the contract does not allow is a stream failure like -1.
        if (got < 0 || got > request) Terminate(JpegDecodeError::StreamRead);
        // A stream that delivers nothing without saying so has still ended.
        if (got == 0) EndOfStream = true;
        InLeft += got;
    }
    for (int i = 0; i < 64; ++i) {
        data[InLeft + 2 * i] = 0xFF;
        data[InLeft + 2 * i + 1] = 0xD9;
    }
}

int CJpegDecoder::GetBytePad(bool* pad) {
    if (InLeft == 0) {
        FillBuffer();
        if (InLeft == 0) {
            // Past the end the input reads as FF D9 FF D9 ...
            *pad = true;
            const int byte = EoiToggle == 0 ? 0xFF : 0xD9;
            EoiToggle ^= 1;
            return byte;
        }
    }
    *pad = false;
    --InLeft;
    return *InPtr++;
}

int CJpegDecoder::GetByte() {
    bool pad = false;
    return GetBytePad(&pad);
}

void CJpegDecoder::PushBack(int byte) {
    // At most 4 bytes are ever pending, so the 128-byte zone cannot run out; the check keeps
    // a mistake from writing outside the buffer.
    if (InPtr == InBuf) Terminate(JpegDecodeError::CorruptData);
    *--InPtr = static_cast<unsigned char>(byte);
    ++InLeft;
}

int CJpegDecoder::GetEntropyByte() {
    bool pad = false;
    const int byte = GetBytePad(&pad);
    if (pad || byte != 0xFF) return byte; // end-of-data bytes come back raw
    const int next = GetBytePad(&pad);
    if (pad) {
        PushBack(0xFF);
        return 0xFF;
    }
    if (next == 0x00) return 0xFF;
    // A marker: leave it in the input and feed 1 bits until someone reads it.
    PushBack(next);
    PushBack(0xFF);
    return 0xFF;
}

void CJpegDecoder::PrimeMarkerWindow() {
    const uint32_t b1 = static_cast<uint32_t>(GetByte());
    const uint32_t b2 = static_cast<uint32_t>(GetByte());
    const uint32_t b3 = static_cast<uint32_t>(GetByte());
    const uint32_t b4 = static_cast<uint32_t>(GetByte());
    BitBuf = (b1 << 8) | b2 | (b3 << 24) | (b4 << 16);
    BitsLeft = 16;
}

void CJpegDecoder::PrimeEntropyWindow() {
    const uint32_t b1 = static_cast<uint32_t>(GetEntropyByte());
    const uint32_t b2 = static_cast<uint32_t>(GetEntropyByte());
    const uint32_t b3 = static_cast<uint32_t>(GetEntropyByte());
    const uint32_t b4 = static_cast<uint32_t>(GetEntropyByte());
    BitBuf = (b1 << 8) | b2 | (b3 << 24) | (b4 << 16);
    BitsLeft = 16;
}

// The MMX window starts with 6 bytes: 16 bits and 32 more.
void CJpegDecoder::PrimeMmxWindow() {
    uint64_t window = 0;
    for (int i = 0; i < 6; ++i) window = (window << 8) | static_cast<uint64_t>(GetEntropyByte());
    BitBuf = window << 16;
    BitsLeft = 32;
}

void CJpegDecoder::ResetEntropyReader() {
    // Hand back what the marker reader fetched ahead: bits 23-16, 31-24, then 7-0, 15-8.
    const uint32_t window = static_cast<uint32_t>(BitBuf);
    if (BitsLeft == 16) PushBack((window >> 16) & 0xFF);
    if (BitsLeft >= 8) PushBack((window >> 24) & 0xFF);
    PushBack(window & 0xFF);
    PushBack((window >> 8) & 0xFF);
    if (UseMmxBits) {
        PrimeMmxWindow();
    } else {
        PrimeEntropyWindow();
    }
}

void CJpegDecoder::RestartMarkerReader() { PrimeMarkerWindow(); }
