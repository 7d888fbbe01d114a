#include "recorder/jpeg/CJpegImage.h"

#include <emmintrin.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CMemInputStream.h"

#include "JpegInternal.h"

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

void CJpegImage::Swap(CJpegImage& other) noexcept {
    std::swap(Header, other.Header);
    std::swap(Pixels, other.Pixels);
}

void CJpegImage::ConvertGrayLine(unsigned char* dst, const unsigned char* src, int pixels) {
    for (int i = 0; i < pixels; ++i, dst += 3) dst[0] = dst[1] = dst[2] = src[i];
}

namespace {
size_t StrideOf(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }
} // namespace

void CJpegImage::ConvertColorLine(unsigned char* dst, const unsigned char* src, int bytes) {
    const int pixels = bytes / 4;
    int i = 0;
    // Four pixels per step with SSE2: R and B swapped in each 32-bit lane, then each pair of
    // pixels packed into 6 bytes of its 64-bit lane. The second store runs 2 bytes past the
    // group, so the last 4 pixels or fewer go byte by byte and nothing beyond the row is
    // touched.
    const __m128i green = _mm_set1_epi32(0x0000FF00);
    const __m128i low = _mm_set1_epi32(0x000000FF);
    const __m128i first = _mm_set1_epi64x(0x0000000000FFFFFF);
    const __m128i second = _mm_set1_epi64x(0x0000FFFFFF000000);
    for (; i + 4 < pixels; i += 4, src += 16, dst += 12) {
        const __m128i rgbx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i bgr = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(rgbx, green), _mm_and_si128(_mm_srli_epi32(rgbx, 16), low)),
            _mm_slli_epi32(_mm_and_si128(rgbx, low), 16));
        const __m128i packed =
            _mm_or_si128(_mm_and_si128(bgr, first), _mm_and_si128(_mm_srli_epi64(bgr, 8), second));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 6), _mm_srli_si128(packed, 8));
    }
    for (; i < pixels; ++i, src += 4, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

// The buffer is kept while the size stays the same and is not cleared: the decoder writes every
// pixel of a picture it decodes whole, and a picture that fails has the rows it did not reach
// cleared (ClearRowsAfter). Only the row padding, which nothing writes, is zeroed once.
bool CJpegImage::EnsureBuffer(int width, int height) {
    if (Pixels != nullptr && width == Header.biWidth && height == Header.biHeight) return true;
    std::free(Pixels);
    Pixels = nullptr;
    const size_t stride = StrideOf(width);
    const size_t size = stride * static_cast<size_t>(height);
    Pixels = static_cast<unsigned char*>(std::malloc(size));
    if (Pixels == nullptr) {
        Header.biWidth = 0;
        Header.biHeight = 0;
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    if (rowBytes < stride)
        for (size_t r = 0; r < static_cast<size_t>(height); ++r)
            std::memset(Pixels + r * stride + rowBytes, 0, stride - rowBytes);
    Header.biWidth = width;
    Header.biHeight = height;
    Header.biBitCount = 24;
    Header.biSizeImage = static_cast<uint32_t>(size);
    return true;
}

// The buffer's lines of the next band of rows, fetched while the band is entropy decoded:
// written cold, each line would hold up the row writer and then the fitting that reads the
// band right after it.
void CJpegImage::ClaimRows(int first, int count) {
    const int height = Header.biHeight;
    const int last = std::min(height, first + count);
    if (first >= last) return;
    const size_t stride = StrideOf(Header.biWidth);
    const unsigned char* begin = Pixels + stride * static_cast<size_t>(height - last);
    const size_t bytes = stride * static_cast<size_t>(last - first);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(begin + offset, 1);
}

// Picture rows from `rows` on (the bottom rows of the DIB) become black, so a picture that failed
// part-way shows no memory the decoder did not write.
void CJpegImage::ClearRowsAfter(int rows) {
    const int height = Header.biHeight;
    if (rows < height)
        std::memset(Pixels, 0, StrideOf(Header.biWidth) * static_cast<size_t>(height - rows));
}

int CJpegImage::ReductionFor(int width, int height, int fitWidth, int fitHeight) {
    if (fitWidth <= 0 || fitHeight <= 0) return 0;
    int reduction = 0;
    while (reduction < 3) {
        const int next = reduction + 1;
        const int side = 1 << next;
        if ((width + side - 1) / side < fitWidth || (height + side - 1) / side < fitHeight) break;
        reduction = next;
    }
    return reduction;
}

bool CJpegImage::Decode(const unsigned char* data, uint32_t length, int largestSide) {
    return DecodeToFit(data, length, largestSide, 0, 0);
}

bool CJpegImage::DecodeToFit(const unsigned char* data, uint32_t length, int largestSide,
                             int fitWidth, int fitHeight, const RowsDone& rowsDone) {
    CMemInputStream stream(data, length);
    CJpegDecoder decoder(&stream, true);
    if (decoder.GetError() != 0) return false;
    const int components = decoder.GetComponents();
    if (components != 1 && components != 3) return false;
    // Refused before Begin allocates anything for it.
    if (largestSide > 0 && (decoder.GetWidth() > largestSide || decoder.GetHeight() > largestSide))
        return false;
    decoder.SetTableStore(&Tables);
    decoder.SetReduction(
        ReductionFor(decoder.GetWidth(), decoder.GetHeight(), fitWidth, fitHeight));
    if (decoder.Begin() != 0) return false;
    const int width = decoder.GetOutputWidth();
    const int height = decoder.GetOutputHeight();
    if (!EnsureBuffer(width, height)) return false;
    const size_t stride = StrideOf(width);
    if (CJpegDecoder::RowsAvailable()) {
        // Whole MCU rows straight into the DIB, bottom-up.
        int rows = 0;
        int lines = 0;
        const auto pitch = -static_cast<ptrdiff_t>(stride);
        while (rows < height &&
               (lines = decoder.DecodeRows(Pixels + stride * static_cast<size_t>(height - 1 - rows),
                                           pitch)) > 0) {
            rows += lines;
            if (rowsDone) rowsDone(rows);
            ClaimRows(rows, lines);
        }
        ClearRowsAfter(rows);
        return rows == height;
    }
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
    if (rowsDone) rowsDone(rows);
    // A picture that failed part-way is reported as failed, not shown half old, half new.
    ClearRowsAfter(rows);
    return rows == height;
}
