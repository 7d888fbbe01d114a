// Fuzz target for the recorder's JPEG decoder. The first byte picks the path: bit 0 the MMX
// paths, bit 1 the picture class CJpegImage, bits 2-3 a reduced size (1/2, 1/4, 1/8); the rest
// is the picture.
#include <cstddef>
#include <cstdint>

#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CJpegImage.h"
#include "recorder/jpeg/CMemInputStream.h"

namespace {
constexpr size_t MaxInput = 1 << 20;
constexpr long long MaxPixels = 1 << 22;

void DecodeLines(const unsigned char* data, uint32_t size, bool useMmx, int reduction) {
    CMemInputStream stream(data, size);
    CJpegDecoder decoder(&stream, useMmx);
    if (decoder.GetError() != 0) return;
    if (static_cast<long long>(decoder.GetWidth()) * decoder.GetHeight() > MaxPixels) return;
    decoder.SetReduction(reduction);
    if (decoder.Begin() != 0) return;
    unsigned char* line = nullptr;
    int length = 0;
    unsigned sum = 0;
    while (decoder.DecodeLine(&line, &length) == 0)
        for (int i = 0; i < length; ++i) sum += line[i]; // touch every byte handed out
    volatile unsigned sink = sum;
    (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > MaxInput) return 0;
    const bool useMmx = (data[0] & 1) != 0;
    const bool throughImage = (data[0] & 2) != 0;
    const int reduction = (data[0] >> 2) & 3;
    const auto* picture = reinterpret_cast<const unsigned char*>(data + 1);
    const auto length = static_cast<uint32_t>(size - 1);
    if (throughImage) {
        CMemInputStream stream(picture, length);
        CJpegDecoder probe(&stream, true); // refuse huge frames before CJpegImage allocates
        if (probe.GetError() != 0 ||
            static_cast<long long>(probe.GetWidth()) * probe.GetHeight() > MaxPixels)
            return 0;
        // Kept from input to input, as a decode thread keeps its image: tables one picture
        // built meet the next.
        static CJpegImage image;
        const int side = 1 << reduction;
        image.DecodeToFit(picture, length, 0, reduction ? probe.GetWidth() / side : 0,
                          probe.GetHeight() / side);
    } else {
        DecodeLines(picture, length, useMmx, reduction);
    }
    return 0;
}
