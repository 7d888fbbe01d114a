// Megapixels per second, in memory and on one thread, of the two decoding paths against
// libjpeg-turbo on the same bytes:
// - the fast path: CJpegImage (IdctMmx) to a bottom-up BGR DIB, against the fast IDCT and fast
//   upsampling writing the same DIB;
// - the integer path: CJpegDecoder's lines (IdctInt; R, G, B, 0 or grey), against the
//   accurate integer IDCT writing the same lines.
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpegtest/JpegFixtures.h>
#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CJpegImage.h"
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};
void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// libjpeg-turbo with fast upsampling: each output line goes where rowOf(info) says.
template <typename RowOf>
bool ReferenceDecode(const Bytes& jpeg, J_DCT_METHOD method, J_COLOR_SPACE colour,
                     std::vector<unsigned char>& out, const RowOf& rowOf, int scaleDenom = 1) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space != JCS_GRAYSCALE || colour != JCS_EXT_RGBX)
        info.out_color_space = colour;
    info.dct_method = method;
    info.do_fancy_upsampling = FALSE;
    info.scale_denom = static_cast<unsigned>(scaleDenom);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rowOf(info, out);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The same work CJpegImage does: a 24-bit DIB with padded rows, bottom-up.
bool ReferenceToDib(const Bytes& jpeg, std::vector<unsigned char>& dib, int scaleDenom = 1) {
    return ReferenceDecode(
        jpeg, JDCT_IFAST, JCS_EXT_BGR, dib,
        [](const jpeg_decompress_struct& info, auto& out) {
            const size_t stride = (static_cast<size_t>(info.output_width) * 3 + 3) & ~size_t{3};
            out.resize(stride * info.output_height);
            return out.data() + stride * (info.output_height - 1 - info.output_scanline);
        },
        scaleDenom);
}

// The same work as IntegerLines: every line in turn into one buffer (R, G, B, X or grey).
bool ReferenceLines(const Bytes& jpeg, std::vector<unsigned char>& line) {
    return ReferenceDecode(
        jpeg, JDCT_ISLOW, JCS_EXT_RGBX, line, [](const jpeg_decompress_struct& info, auto& out) {
            out.resize(static_cast<size_t>(info.output_width) * info.output_components);
            return out.data();
        });
}

// CJpegDecoder's integer path through every line; the checksum keeps the lines alive.
bool IntegerLines(const Bytes& jpeg, unsigned& checksum) {
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, false);
    if (decoder.GetError() != 0 || decoder.Begin() != 0) return false;
    unsigned char* line = nullptr;
    int length = 0;
    int rows = 0;
    while (decoder.DecodeLine(&line, &length) == 0) {
        checksum += line[length / 2];
        ++rows;
    }
    return rows == decoder.GetHeight();
}

// Frames per second of one decoder over about 0.2 s.
template <typename Decode>
double FramesPerSecond(const Decode& decode) {
    using Clock = std::chrono::steady_clock;
    int frames = 0;
    const auto start = Clock::now();
    double seconds = 0;
    do {
        decode();
        ++frames;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.2);
    return frames / seconds;
}

struct Measurement {
    double ours = 0; // best megapixels per second
    double reference = 0;
    double ratio = 0; // median of the per-round ratios (rounds alternate, so load hits both)
};

template <typename Ours, typename Reference>
Measurement Measure(const Ours& ours, const Reference& reference, double pixels) {
    std::vector<double> ratios;
    Measurement m;
    for (int round = 0; round < 7; ++round) {
        const double a = FramesPerSecond(ours) * pixels / 1e6;
        const double b = FramesPerSecond(reference) * pixels / 1e6;
        m.ours = std::max(m.ours, a);
        m.reference = std::max(m.reference, b);
        ratios.push_back(a / b);
    }
    std::sort(ratios.begin(), ratios.end());
    m.ratio = ratios[ratios.size() / 2];
    return m;
}

struct BenchPicture {
    const char* name;
    EncodeOptions options;
};

EncodeOptions Camera(int width, int height, int components, int h, int v, int quality,
                     bool progressive) {
    EncodeOptions o = Layout(width, height, components, h, v, quality);
    o.progressive = progressive;
    o.camera = true;
    return o;
}

const BenchPicture Pictures[] = {
    {"640x480 4:2:0 q75", Camera(640, 480, 3, 2, 2, 75, false)},
    {"720x576 4:2:0 q75", Camera(720, 576, 3, 2, 2, 75, false)},
    {"640x480 4:2:2 q90", Camera(640, 480, 3, 2, 1, 90, false)},
    {"720x576 4:2:2 q90", Camera(720, 576, 3, 2, 1, 90, false)},
    {"720x576 4:2:2 q80", Camera(720, 576, 3, 2, 1, 80, false)},
    {"720x576 4:2:2 q70", Camera(720, 576, 3, 2, 1, 70, false)},
    {"640x480 grey q75", Camera(640, 480, 1, 1, 1, 75, false)},
    {"720x576 grey q75", Camera(720, 576, 1, 1, 1, 75, false)},
    {"640x480 progressive 4:2:0 q75", Camera(640, 480, 3, 2, 2, 75, true)},
    {"720x576 progressive 4:2:0 q75", Camera(720, 576, 3, 2, 2, 75, true)},
};

void Row(const BenchPicture& picture, size_t bytes, const Measurement& m) {
    std::printf("%-32s %8zu %10.1f %12.1f %8.2f\n", picture.name, bytes, m.ours, m.reference,
                m.ratio);
}

void Heading(const char* title) {
    std::printf("%s\n%-32s %8s %10s %12s %8s\n", title, "picture", "bytes", "ours MP/s",
                "libjpeg MP/s", "ratio");
}

void FastPath() {
    Heading("fast path: CJpegImage (IdctMmx) vs libjpeg-turbo JDCT_IFAST, bottom-up BGR DIB");
    for (const BenchPicture& picture : Pictures) {
        const Bytes jpeg = EncodeJpeg(picture.options);
        const double pixels = static_cast<double>(picture.options.width) * picture.options.height;
        CJpegImage image;
        std::vector<unsigned char> dib;
        if (!image.Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())) ||
            !ReferenceToDib(jpeg, dib)) {
            std::printf("%-32s decode failed\n", picture.name);
            continue;
        }
        const Measurement m =
            Measure([&] { image.Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())); },
                    [&] { ReferenceToDib(jpeg, dib); }, pixels);
        Row(picture, jpeg.size(), m);
    }
}

void IntegerPath() {
    Heading(
        "integer path: CJpegDecoder lines (IdctInt) vs libjpeg-turbo JDCT_ISLOW, R G B X or grey lines");
    for (const BenchPicture& picture : Pictures) {
        const Bytes jpeg = EncodeJpeg(picture.options);
        const double pixels = static_cast<double>(picture.options.width) * picture.options.height;
        unsigned checksum = 0;
        std::vector<unsigned char> line;
        if (!IntegerLines(jpeg, checksum) || !ReferenceLines(jpeg, line)) {
            std::printf("%-32s decode failed\n", picture.name);
            continue;
        }
        const Measurement m = Measure([&] { IntegerLines(jpeg, checksum); },
                                      [&] { ReferenceLines(jpeg, line); }, pixels);
        Row(picture, jpeg.size(), m);
    }
}

// The live windows' path: a picture decoded no larger than the window needs (a 16-view cell of
// a 1024 x 768 picture area), against libjpeg-turbo scaling by the same factor.
void ReducedPath() {
    constexpr int kCellWidth = 252;
    constexpr int kCellHeight = 167;
    Heading("reduced path: CJpegImage::DecodeToFit a 252 x 167 cell vs libjpeg-turbo scaled "
            "(JDCT_IFAST, same factor), bottom-up BGR DIB; MP/s of the full picture");
    for (const BenchPicture& picture : Pictures) {
        const Bytes jpeg = EncodeJpeg(picture.options);
        const double pixels = static_cast<double>(picture.options.width) * picture.options.height;
        const int denom =
            1 << CJpegImage::ReductionFor(picture.options.width, picture.options.height, kCellWidth,
                                          kCellHeight);
        CJpegImage image;
        std::vector<unsigned char> dib;
        const auto length = static_cast<uint32_t>(jpeg.size());
        if (!image.DecodeToFit(jpeg.data(), length, 0, kCellWidth, kCellHeight) ||
            !ReferenceToDib(jpeg, dib, denom)) {
            std::printf("%-32s decode failed\n", picture.name);
            continue;
        }
        const Measurement m =
            Measure([&] { image.DecodeToFit(jpeg.data(), length, 0, kCellWidth, kCellHeight); },
                    [&] { ReferenceToDib(jpeg, dib, denom); }, pixels);
        Row(picture, jpeg.size(), m);
    }
}

} // namespace

int main() {
    FastPath();
    std::printf("\n");
    IntegerPath();
    std::printf("\n");
    ReducedPath();
    return 0;
}
