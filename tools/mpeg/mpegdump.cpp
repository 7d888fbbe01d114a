// mpegdump: decodes an ".mpg" file (elementary or pack stream) with the player's MPEG decoder and
// writes the output pictures, in output order, as raw planar 4:2:0 (or 4:2:2, 4:4:4) frames of
// the displayed size, for comparisons with ffmpeg and libmpeg2.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "mpeg/MpegDecoder.h"
#include "mpeg/MpegInputs.h"
#include "mpeg/MpegStreamDriver.h"

namespace {

// One write for a plane without padding, else one a row.
void WritePlane(std::FILE* out, const std::uint8_t* plane, int stride, int width, int height) {
    if (stride == width) {
        std::fwrite(plane, 1, static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                    out);
        return;
    }
    for (int y = 0; y < height; ++y)
        std::fwrite(plane + static_cast<long>(y) * stride, 1, width, out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mpegdump <input.mpg> <output.yuv>\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        std::fclose(in);
        return 1;
    }
    // The decoder reads 2048 bytes at a time: a larger stdio buffer saves most of the reads
    // (glibc takes the size only with a buffer given; this one outlives the stream).
    static char inputBuffer[1 << 16];
    std::setvbuf(in, inputBuffer, _IOFBF, sizeof inputBuffer);
    mpeg::MpegDetachedHost host;
    mpeg::MpegFileInput input(in);
    auto decoder = std::make_unique<mpeg::MpegDecoder>(&host);
    decoder->SetDecoderDefaults();
    decoder->SetInput(&input);
    decoder->State().storeToSlot = false;
    int frames = 0;
    decoder->State().frameObserver = [&](const mpeg::DecodedFrame& f) {
        const int cw = f.chroma_format == 3 ? f.horizontal_size : (f.horizontal_size + 1) / 2;
        const int ch = f.chroma_format == 1 ? (f.vertical_size + 1) / 2 : f.vertical_size;
        WritePlane(out, f.plane[0], f.width, f.horizontal_size, f.vertical_size);
        WritePlane(out, f.plane[1], f.chromaWidth, cw, ch);
        WritePlane(out, f.plane[2], f.chromaWidth, cw, ch);
        ++frames;
    };
    mpeg::DetectStreamType(*decoder);
    std::rewind(in);
    const int pictures = mpeg::DecodeStream(*decoder, 1 << 30);
    std::fprintf(stderr, "%d pictures decoded, %d frames written\n", pictures, frames);
    std::fclose(in);
    return std::fclose(out) == 0 ? 0 : 1;
}
