// PAL frames per second of Dec611 alone and with yuv2rgb_24, against libjpeg-turbo decoding a
// 720 x 288 JPEG of about the same size to BGR, on one generated picture. Prints the ratio.
#include "HeaderWriter.h"
#include "PictureEncoder.h"
#include "TestPicture.h"
#include "zunder/Zunder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace zunder::enc;

constexpr int32_t Height = ZUNDER_PAL_HEIGHT;

YuvPicture benchPicture() { return makeTestPicture({Height, 7, 40, 10}); }

// A frame of typical size: the step is raised until the data is at most 40 KB.
const std::vector<uint8_t>& frameData() {
    static const std::vector<uint8_t> data = [] {
        EncodeSettings settings;
        std::vector<uint8_t> out;
        for (settings.step = 1.0f;; settings.step += 0.5f) {
            out = encodePicture(benchPicture(), settings);
            if (out.size() <= 40 * 1024) return out;
        }
    }();
    return data;
}

std::vector<uint8_t> toRgb(const YuvPicture& p) {
    std::vector<uint8_t> rgb(size_t(p.width) * size_t(p.height) * 3);
    for (int32_t r = 0; r < p.height; ++r) {
        for (int32_t x = 0; x < p.width; ++x) {
            const double y = 1.164 * (p.y[size_t(r) * 720 + size_t(x)] - 16);
            const double u = p.u[size_t(r) * 360 + size_t(x / 2)] - 128;
            const double v = p.v[size_t(r) * 360 + size_t(x / 2)] - 128;
            uint8_t* px = rgb.data() + (size_t(r) * 720 + size_t(x)) * 3;
            px[0] = uint8_t(std::clamp(y + 1.596 * v, 0.0, 255.0));
            px[1] = uint8_t(std::clamp(y - 0.392 * u - 0.813 * v, 0.0, 255.0));
            px[2] = uint8_t(std::clamp(y + 2.017 * u, 0.0, 255.0));
        }
    }
    return rgb;
}

std::vector<uint8_t> compressJpeg(const std::vector<uint8_t>& rgb, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 720;
    cinfo.image_height = Height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + size_t(cinfo.next_scanline) * 720 * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// The JPEG of the same picture whose size is closest to the wavelet frame's.
const std::vector<uint8_t>& jpegData() {
    static const std::vector<uint8_t> data = [] {
        const std::vector<uint8_t> rgb = toRgb(benchPicture());
        std::vector<uint8_t> best;
        for (int quality = 10; quality <= 98; quality += 2) {
            std::vector<uint8_t> jpeg = compressJpeg(rgb, quality);
            const auto distance = [](size_t a) { return a > frameData().size() ? a - frameData().size() : frameData().size() - a; };
            if (best.empty() || distance(jpeg.size()) < distance(best.size())) best = std::move(jpeg);
        }
        return best;
    }();
    return data;
}

void decodeJpeg(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& bgr) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = bgr.data() + size_t(cinfo.output_scanline) * 720 * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

struct Decoder {
    std::vector<uint8_t> yuv = std::vector<uint8_t>(ZUNDER_YUV_SIZE(Height));
    std::vector<uint8_t> rgb = std::vector<uint8_t>(ZUNDER_RGB_SIZE(Height));
    Decoder() {
        FrameHeaderFields fields;
        fields.pal = true;
        fields.blockCount = uint16_t(1 + frameData().size() / 512);
        const Hdr611 header = makeHeader(fields);
        DecHdrInfo info{};
        if (Alloc611Dec(1) == 0 || DecHdr(&header, &info) == 0) std::abort();
    }
    ~Decoder() { Release611Dec(); }
};

void BM_Dec611(benchmark::State& state) {
    Decoder d;
    for (auto _ : state) benchmark::DoNotOptimize(Dec611(frameData().data(), d.yuv.data()));
    state.counters["bytes"] = double(frameData().size());
}

void BM_Dec611Rgb(benchmark::State& state) {
    Decoder d;
    for (auto _ : state) {
        Dec611(frameData().data(), d.yuv.data());
        benchmark::DoNotOptimize(yuv2rgb_24(d.yuv.data(), d.rgb.data()));
    }
}

void BM_LibjpegTurboBgr(benchmark::State& state) {
    std::vector<uint8_t> bgr(size_t(720) * Height * 3);
    for (auto _ : state) {
        decodeJpeg(jpegData(), bgr);
        benchmark::DoNotOptimize(bgr.data());
    }
    state.counters["bytes"] = double(jpegData().size());
}

BENCHMARK(BM_Dec611)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dec611Rgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboBgr)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratio.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("wavelet frame %zu bytes, JPEG %zu bytes\n", frameData().size(), jpegData().size());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.seconds["BM_Dec611Rgb"];
    const double decodeOnly = reporter.seconds["BM_Dec611"];
    const double reference = reporter.seconds["BM_LibjpegTurboBgr"];
    if (ours > 0 && reference > 0) {
        std::printf("PAL frames/s: Dec611 %.0f, Dec611 + yuv2rgb_24 %.0f, libjpeg-turbo %.0f\n", 1 / decodeOnly, 1 / ours,
                    1 / reference);
        std::printf("ratio libjpeg-turbo time / our full decode time: %.3f (target >= 0.25)\n", reference / ours);
    }
    benchmark::Shutdown();
    return 0;
}
