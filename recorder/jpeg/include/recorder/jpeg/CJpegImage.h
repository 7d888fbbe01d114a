#pragma once
// One decoded picture as a 24-bit DIB: B, G, R triplets, bottom row first, rows padded to a
// multiple of 4 bytes. Decoded through CJpegDecoder with the MMX paths.
#include <cstdint>
#include <functional>

#include "recorder/jpeg/BitmapInfoHeader.h"
#include "recorder/jpeg/CJpegTableStore.h"

class CJpegImage {
public:
    CJpegImage();
    virtual ~CJpegImage();
    CJpegImage(const CJpegImage&) = delete;
    CJpegImage& operator=(const CJpegImage&) = delete;

    bool InitHeader();
    // True when a whole picture was decoded into the buffer. A picture wider or taller than
    // largestSide (when above 0) is refused before anything is allocated or written.
    bool Decode(const unsigned char* data, uint32_t length, int largestSide = 0);
    // The same, decoded at the smallest of 1/2, 1/4 and 1/8 of the size that still covers
    // fitWidth x fitHeight (full size when none does); the header gives the size decoded.
    // rowsDone, when given, hears how many rows from the top are decoded so far, rising, while
    // they are still in the cache (the whole height last, unless the picture fails).
    using RowsDone = std::function<void(int rows)>;
    bool DecodeToFit(const unsigned char* data, uint32_t length, int largestSide, int fitWidth,
                     int fitHeight, const RowsDone& rowsDone = {});
    // The reduction (0 to 3) DecodeToFit takes for a picture of that size.
    static int ReductionFor(int width, int height, int fitWidth, int fitHeight);
    const BITMAPINFOHEADER* GetBitmapInfo() const { return &Header; }
    const unsigned char* GetPixels() const { return Pixels; }
    void Reset();
    // Exchanges pictures (header and buffer) with `other`, copying nothing; each keeps its
    // Huffman tables.
    void Swap(CJpegImage& other) noexcept;

    static void ConvertGrayLine(unsigned char* dst, const unsigned char* src, int pixels);
    static void ConvertColorLine(unsigned char* dst, const unsigned char* src, int bytes);

private:
    bool EnsureBuffer(int width, int height);
    void ClearRowsAfter(int rows);
    void ClaimRows(int first, int count);

    BITMAPINFOHEADER Header{};
    unsigned char* Pixels = nullptr;
    CJpegTableStore Tables; // built by the pictures this object decodes
};
