// Developer tool: decodes a JPEG file with the recorder's decoder and writes a PPM (colour)
// or PGM (grey), or prints the decoder's error code.
//   jpegdecode INPUT OUTPUT [--int]   (--int: the integer paths instead of the MMX ones)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CJpegImage.h"
#include "recorder/jpeg/CMemInputStream.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: jpegdecode INPUT OUTPUT [--int]\n");
    return 2;
}

// The integer path is not what CJpegImage uses, so it is driven line by line here.
int DecodeInteger(const std::vector<unsigned char>& data, std::FILE* out) {
    CMemInputStream stream(data.data(), static_cast<uint32_t>(data.size()));
    CJpegDecoder decoder(&stream, false);
    if (decoder.GetError() != 0 || decoder.Begin() != 0) return decoder.GetError();
    const bool grey = decoder.GetBytesPerPixel() == 1;
    std::fprintf(out, "%s\n%d %d\n255\n", grey ? "P5" : "P6", decoder.GetWidth(), decoder.GetHeight());
    unsigned char* line = nullptr;
    int length = 0;
    int result = 0;
    std::vector<unsigned char> row;
    while ((result = decoder.DecodeLine(&line, &length)) == 0) {
        if (grey) {
            std::fwrite(line, 1, static_cast<size_t>(length), out);
            continue;
        }
        // Four bytes a pixel in, three out: one write a row.
        row.resize(static_cast<size_t>(length / 4) * 3);
        for (int i = 0; i + 3 < length; i += 4) std::copy_n(line + i, 3, row.data() + static_cast<size_t>(i / 4) * 3);
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return result == 1 ? 0 : decoder.GetError();
}

int DecodeMmx(const std::vector<unsigned char>& data, std::FILE* out) {
    CJpegImage image;
    if (!image.Decode(data.data(), static_cast<uint32_t>(data.size()))) {
        CMemInputStream stream(data.data(), static_cast<uint32_t>(data.size()));
        CJpegDecoder decoder(&stream, true);
        decoder.Begin();
        unsigned char* line = nullptr;
        int length = 0;
        while (decoder.DecodeLine(&line, &length) == 0) {
        }
        return decoder.GetError() != 0 ? decoder.GetError() : -1;
    }
    const BITMAPINFOHEADER* header = image.GetBitmapInfo();
    const int width = header->biWidth;
    const int height = header->biHeight;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * 3);
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* row = image.GetPixels() + stride * static_cast<size_t>(y);
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            rgb[3 * x] = row[3 * x + 2];
            rgb[3 * x + 1] = row[3 * x + 1];
            rgb[3 * x + 2] = row[3 * x];
        }
        std::fwrite(rgb.data(), 1, rgb.size(), out);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return Usage();
    const bool integer = argc == 4 && std::strcmp(argv[3], "--int") == 0;
    if (argc == 4 && !integer) return Usage();
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    const int error = integer ? DecodeInteger(data, out) : DecodeMmx(data, out);
    std::fclose(out);
    if (error != 0) {
        std::printf("error %d\n", error);
        return 1;
    }
    return 0;
}
