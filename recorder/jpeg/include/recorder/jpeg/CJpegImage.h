#pragma once
// One decoded picture as a 24-bit DIB: B, G, R triplets, bottom row first, rows padded to a
// multiple of 4 bytes. Decoded through CJpegDecoder with the MMX paths.
#include <cstdint>

#include "recorder/jpeg/BitmapInfoHeader.h"

class CJpegImage {
public:
    CJpegImage();
    virtual ~CJpegImage();
    CJpegImage(const CJpegImage&) = delete;
    CJpegImage& operator=(const CJpegImage&) = delete;

    bool InitHeader();
    // True when a whole picture was decoded into the buffer.
    bool Decode(const unsigned char* data, uint32_t length);
    const BITMAPINFOHEADER* GetBitmapInfo() const { return &Header; }
    const unsigned char* GetPixels() const { return Pixels; }
    void Reset();

    static void ConvertGrayLine(unsigned char* dst, const unsigned char* src, int pixels);
    static void ConvertColorLine(unsigned char* dst, const unsigned char* src, int bytes);

private:
    bool EnsureBuffer(int width, int height);

    BITMAPINFOHEADER Header{};
    unsigned char* Pixels = nullptr;
};
