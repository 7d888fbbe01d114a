// Developer tool: decodes a JPEG file with the recorder's decoder and writes a PPM (colour)
// or PGM (grey), or prints the decoder's error code.
//   jpegdecode INPUT OUTPUT [--int]   (--int: the integer paths instead of the MMX ones)
// The picture goes out as it is decoded, an MCU row or a line at a time, so no buffer of the
// whole picture is made.
#include <immintrin.h>

#include <platform/SimdTarget.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CMemInputStream.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: jpegdecode INPUT OUTPUT [--int]\n");
    return 2;
}

struct Input {
    std::unique_ptr<unsigned char[]> bytes;
    uint32_t size = 0;
};

bool ReadFile(const char* path, Input& input) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    bool ok = size >= 0 && size <= long(UINT32_MAX) && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        input.size = static_cast<uint32_t>(size);
        input.bytes = std::make_unique_for_overwrite<unsigned char[]>(input.size + 1);
        ok = std::fread(input.bytes.get(), 1, input.size, file) == input.size;
    }
    std::fclose(file);
    return ok;
}

// Colour lines of R, G, B, 0 to R, G, B.
void PackRgbxScalar(const unsigned char* in, int pixels, unsigned char* out) {
    for (int i = 0; i < pixels; ++i, in += 4, out += 3) std::memcpy(out, in, 3);
}

// Four pixels a step with pshufb; each 16-byte store runs 4 bytes past its 12, so out has 4 bytes
// of room after the line.
SIMD_TARGET_SSSE3 void PackRgbxSsse3(const unsigned char* in, int pixels, unsigned char* out) {
    const __m128i pick = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int i = 0;
    for (; i + 4 <= pixels; i += 4, in += 16, out += 12)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out),
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), pick));
    PackRgbxScalar(in, pixels - i, out);
}

// Line by line through DecodeLine (the integer paths, and the MMX ones without SSSE3), written
// out a band of lines at a time.
int DecodeLines(CJpegDecoder& decoder, std::FILE* out) {
    constexpr size_t BandLines = 16;
    const bool grey = decoder.GetBytesPerPixel() == 1;
    const size_t rowBytes = static_cast<size_t>(decoder.GetWidth()) * (grey ? 1 : 3);
    const auto band = std::make_unique_for_overwrite<unsigned char[]>(rowBytes * BandLines + 4);
    const auto pack = __builtin_cpu_supports("ssse3") ? PackRgbxSsse3 : PackRgbxScalar;
    size_t lines = 0;
    unsigned char* line = nullptr;
    int length = 0;
    int result = 0;
    while ((result = decoder.DecodeLine(&line, &length)) == 0) {
        unsigned char* row = band.get() + rowBytes * lines;
        if (grey)
            std::memcpy(row, line, rowBytes);
        else
            pack(line, decoder.GetWidth(), row);
        if (++lines == BandLines) {
            std::fwrite(band.get(), 1, rowBytes * lines, out);
            lines = 0;
        }
    }
    std::fwrite(band.get(), 1, rowBytes * lines, out);
    return result == 1 ? 0 : decoder.GetError();
}

// Whole MCU rows (at most 16 lines) as R, G, B; a grey picture keeps one byte a pixel.
int DecodeRows(CJpegDecoder& decoder, std::FILE* out) {
    constexpr int MaxMcuLines = 16;
    const size_t rowBytes = static_cast<size_t>(decoder.GetWidth()) * 3;
    const auto rows = std::make_unique_for_overwrite<unsigned char[]>(rowBytes * MaxMcuLines);
    const bool grey = decoder.GetBytesPerPixel() == 1;
    int lines = 0;
    while ((lines = decoder.DecodeRows(rows.get(), static_cast<ptrdiff_t>(rowBytes), true)) > 0) {
        if (!grey) {
            std::fwrite(rows.get(), 1, rowBytes * static_cast<size_t>(lines), out);
            continue;
        }
        for (size_t i = 0; i < static_cast<size_t>(decoder.GetWidth()) * static_cast<size_t>(lines);
             ++i)
            rows[i] = rows[3 * i];
        std::fwrite(rows.get(), 1, rowBytes / 3 * static_cast<size_t>(lines), out);
    }
    if (lines == 0) return 0;
    return decoder.GetError() != 0 ? decoder.GetError() : -1;
}

int Decode(const Input& input, bool integer, std::FILE* out) {
    CMemInputStream stream(input.bytes.get(), input.size);
    CJpegDecoder decoder(&stream, !integer);
    if (decoder.GetError() != 0 || decoder.Begin() != 0)
        return decoder.GetError() != 0 ? decoder.GetError() : -1;
    const bool grey = decoder.GetBytesPerPixel() == 1;
    std::fprintf(out, "%s\n%d %d\n255\n", grey ? "P5" : "P6", decoder.GetWidth(),
                 decoder.GetHeight());
    if (!integer && CJpegDecoder::RowsAvailable()) return DecodeRows(decoder, out);
    return DecodeLines(decoder, out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return Usage();
    const bool integer = argc == 4 && std::strcmp(argv[3], "--int") == 0;
    if (argc == 4 && !integer) return Usage();
    Input input;
    if (!ReadFile(argv[1], input)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    const int error = Decode(input, integer, out);
    std::fclose(out);
    if (error != 0) {
        std::printf("error %d\n", error);
        return 1;
    }
    return 0;
}
