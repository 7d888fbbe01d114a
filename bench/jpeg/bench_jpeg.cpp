// Megapixels per second through CJpegImage (in memory, one thread) and, on the same bytes,
// libjpeg-turbo decoding to bottom-up BGR with the fast IDCT and fast upsampling.
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "JpegFixtures.h"
#include "recorder/jpeg/CJpegImage.h"

using namespace jpegtest;

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};
void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// The reference: the same work CJpegImage does (a 24-bit DIB with padded rows, bottom-up).
bool ReferenceToDib(const Bytes& jpeg, std::vector<unsigned char>& dib) {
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
    info.out_color_space = JCS_EXT_BGR;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    const size_t stride = (static_cast<size_t>(info.output_width) * 3 + 3) & ~size_t{3};
    dib.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = dib.data() + stride * (info.output_height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Frames per second of one decoder over about 0.2 s.
template <typename Decode> double FramesPerSecond(const Decode& decode) {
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
    double ours = 0;      // best megapixels per second
    double reference = 0;
    double ratio = 0;     // median of the per-round ratios (rounds alternate, so load hits both)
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

EncodeOptions Camera(int width, int height, int components, int h, int v, int quality, bool progressive) {
    EncodeOptions o = Layout(width, height, components, h, v, quality);
    o.progressive = progressive;
    o.camera = true;
    return o;
}

} // namespace

int main() {
    const BenchPicture pictures[] = {
        {"640x480 4:2:0 q75", Camera(640, 480, 3, 2, 2, 75, false)},
        {"720x576 4:2:0 q75", Camera(720, 576, 3, 2, 2, 75, false)},
        {"640x480 4:2:2 q90", Camera(640, 480, 3, 2, 1, 90, false)},
        {"720x576 4:2:2 q90", Camera(720, 576, 3, 2, 1, 90, false)},
        {"640x480 grey q75", Camera(640, 480, 1, 1, 1, 75, false)},
        {"720x576 grey q75", Camera(720, 576, 1, 1, 1, 75, false)},
        {"640x480 progressive 4:2:0 q75", Camera(640, 480, 3, 2, 2, 75, true)},
        {"720x576 progressive 4:2:0 q75", Camera(720, 576, 3, 2, 2, 75, true)},
    };
    std::printf("%-32s %8s %10s %12s %8s\n", "picture", "bytes", "ours MP/s", "libjpeg MP/s", "ratio");
    for (const BenchPicture& picture : pictures) {
        const Bytes jpeg = EncodeJpeg(picture.options);
        const double pixels = static_cast<double>(picture.options.width) * picture.options.height;
        CJpegImage image;
        std::vector<unsigned char> dib;
        if (!image.Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())) || !ReferenceToDib(jpeg, dib)) {
            std::printf("%-32s decode failed\n", picture.name);
            continue;
        }
        const Measurement m = Measure([&] { image.Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())); },
                                      [&] { ReferenceToDib(jpeg, dib); }, pixels);
        std::printf("%-32s %8zu %10.1f %12.1f %8.2f\n", picture.name, jpeg.size(), m.ours, m.reference, m.ratio);
    }
    return 0;
}
