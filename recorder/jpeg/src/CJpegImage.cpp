#include "recorder/jpeg/CJpegImage.h"

#include <cstdlib>
#include <cstring>

#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CMemInputStream.h"

CJpegImage::CJpegImage() { InitHeader(); }

CJpegImage::~CJpegImage() { std::free(Pixels); }

bool CJpegImage::InitHeader() {
    Header.biSize = 40;
    Header.biPlanes = 1;
    Header.biCompression = BI_RGB;
    return true;
}

void CJpegImage::Reset() {
    std::memset(&Header, 0, sizeof(Header));
    std::free(Pixels);
    Pixels = nullptr;
}

void CJpegImage::ConvertGrayLine(unsigned char* dst, const unsigned char* src, int pixels) {
    for (int i = 0; i < pixels; ++i, dst += 3) dst[0] = dst[1] = dst[2] = src[i];
}

void CJpegImage::ConvertColorLine(unsigned char* dst, const unsigned char* src, int bytes) {
    for (int i = 0; i < bytes / 4; ++i, dst += 3, src += 4) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

namespace {
size_t StrideOf(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }
} // namespace

bool CJpegImage::EnsureBuffer(int width, int height) {
    if (Pixels != nullptr && width == Header.biWidth && height == Header.biHeight) return true;
    std::free(Pixels);
    Pixels = nullptr;
    const size_t size = StrideOf(width) * static_cast<size_t>(height);
    // A new buffer starts zeroed, so no row ever shows memory the decoder did not write.
    Pixels = static_cast<unsigned char*>(std::calloc(size, 1));
    if (Pixels == nullptr) {
        Header.biWidth = 0;
        Header.biHeight = 0;
        return false;
    }
    Header.biWidth = width;
    Header.biHeight = height;
    Header.biBitCount = 24;
    Header.biSizeImage = static_cast<uint32_t>(size);
    return true;
}

bool CJpegImage::Decode(const unsigned char* data, uint32_t length) {
    CMemInputStream stream(data, length);
    CJpegDecoder decoder(&stream, true);
    if (decoder.GetError() != 0 || decoder.Begin() != 0) return false;
    const int width = decoder.GetWidth();
    const int height = decoder.GetHeight();
    const int components = decoder.GetComponents();
    if (!EnsureBuffer(width, height)) return false;
    if (components != 1 && components != 3) return false;
    const size_t stride = StrideOf(width);
    unsigned char* line = nullptr;
    int lineBytes = 0;
    int rows = 0;
    while (rows < height && decoder.DecodeLine(&line, &lineBytes) == 0) {
        unsigned char* row = Pixels + stride * static_cast<size_t>(height - 1 - rows); // bottom-up
        if (components == 1) {
            ConvertGrayLine(row, line, lineBytes);
        } else {
            ConvertColorLine(row, line, lineBytes);
        }
        ++rows;
    }
    // A picture that failed part-way is reported as failed, not shown half old, half new.
    return rows == height;
}
