// Frames per second of Dec611 alone and with yuv2rgb_24, against libjpeg-turbo decoding a JPEG of
// the same picture and about the same size to BGR, PAL (720 x 288) and NTSC (720 x 243). The
// ratios come from interleaved rounds of both decoders timed in thread CPU time (the machine may
// be busy), median of the rounds; also with the decoder forced to its scalar routines.
#include "HeaderWriter.h"
#include "PictureEncoder.h"
#include "TestPicture.h"
#include "ZunderSimd.h"
#include "zunder/Zunder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace zunder::enc;

int32_t heightOf(bool pal) { return pal ? ZUNDER_PAL_HEIGHT : ZUNDER_NTSC_HEIGHT; }

YuvPicture benchPicture(bool pal) { return makeTestPicture({heightOf(pal), 7, 40, 10}); }

// A frame of typical size: the step is raised until the data is at most 40 KB for PAL, the same
// bytes per row for NTSC.
std::vector<uint8_t> encodeFrame(bool pal) {
    const size_t limit = size_t(40 * 1024) * size_t(heightOf(pal)) / ZUNDER_PAL_HEIGHT;
    EncodeSettings settings;
    for (settings.step = 1.0f;; settings.step += 0.5f) {
        std::vector<uint8_t> out = encodePicture(benchPicture(pal), settings);
        if (out.size() <= limit) return out;
    }
}

const std::vector<uint8_t>& frameData(bool pal) {
    static const std::vector<uint8_t> data[2] = {encodeFrame(false), encodeFrame(true)};
    return data[pal ? 1 : 0];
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
    cinfo.image_height = JDIMENSION(rgb.size() / (720 * 3));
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
std::vector<uint8_t> encodeJpeg(bool pal) {
    const std::vector<uint8_t> rgb = toRgb(benchPicture(pal));
    const size_t target = frameData(pal).size();
    const auto distance = [&](size_t a) { return a > target ? a - target : target - a; };
    std::vector<uint8_t> best;
    for (int quality = 10; quality <= 98; quality += 2) {
        std::vector<uint8_t> jpeg = compressJpeg(rgb, quality);
        if (best.empty() || distance(jpeg.size()) < distance(best.size())) best = std::move(jpeg);
    }
    return best;
}

const std::vector<uint8_t>& jpegData(bool pal) {
    static const std::vector<uint8_t> data[2] = {encodeJpeg(false), encodeJpeg(true)};
    return data[pal ? 1 : 0];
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
    bool pal;
    std::vector<uint8_t> yuv;
    std::vector<uint8_t> rgb;
    explicit Decoder(bool isPal)
        : pal(isPal), yuv(ZUNDER_YUV_SIZE(heightOf(isPal))), rgb(ZUNDER_RGB_SIZE(heightOf(isPal))) {
        FrameHeaderFields fields;
        fields.pal = pal;
        fields.blockCount = uint16_t(1 + frameData(pal).size() / 512);
        const Hdr611 header = makeHeader(fields);
        DecHdrInfo info{};
        if (Alloc611Dec(pal ? 1 : 0) == 0 || DecHdr(&header, &info) == 0) std::abort();
    }
    ~Decoder() { Release611Dec(); }
    void decode() { Dec611(frameData(pal).data(), yuv.data()); }
    void decodeRgb() {
        decode();
        yuv2rgb_24(yuv.data(), rgb.data());
    }
};

void BM_Dec611(benchmark::State& state) {
    Decoder d(state.range(0) != 0);
    for (auto _ : state) {
        d.decode();
        benchmark::DoNotOptimize(d.yuv.data());
    }
    state.counters["bytes"] = double(frameData(d.pal).size());
}

void BM_Dec611Rgb(benchmark::State& state) {
    Decoder d(state.range(0) != 0);
    for (auto _ : state) {
        d.decodeRgb();
        benchmark::DoNotOptimize(d.rgb.data());
    }
}

void BM_LibjpegTurboBgr(benchmark::State& state) {
    const bool pal = state.range(0) != 0;
    std::vector<uint8_t> bgr(size_t(720) * size_t(heightOf(pal)) * 3);
    for (auto _ : state) {
        decodeJpeg(jpegData(pal), bgr);
        benchmark::DoNotOptimize(bgr.data());
    }
    state.counters["bytes"] = double(jpegData(pal).size());
}

// Argument: 1 PAL, 0 NTSC.
BENCHMARK(BM_Dec611)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dec611Rgb)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboBgr)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double timeOf(const std::function<void()>& run, int repeats) {
    const double start = threadSeconds();
    for (int i = 0; i < repeats; ++i) run();
    return (threadSeconds() - start) / repeats;
}

// Median over rounds of reference time / our time, each round timing both back to back.
double interleavedRatio(const std::function<void()>& ours, const std::function<void()>& reference) {
    constexpr int Rounds = 21;
    constexpr int Repeats = 10;
    std::vector<double> ratios;
    for (int round = 0; round < Rounds; ++round) {
        const double o = timeOf(ours, Repeats);
        const double r = timeOf(reference, Repeats);
        ratios.push_back(r / o);
    }
    std::nth_element(ratios.begin(), ratios.begin() + Rounds / 2, ratios.end());
    return ratios[Rounds / 2];
}

void printRatios(bool pal) {
    Decoder d(pal);
    std::vector<uint8_t> bgr(size_t(720) * size_t(heightOf(pal)) * 3);
    const auto ours = [&] { d.decodeRgb(); };
    const auto reference = [&] { decodeJpeg(jpegData(pal), bgr); };
    const double simd = interleavedRatio(ours, reference);
    zunder::ForceScalar(true);
    const double scalar = interleavedRatio(ours, reference);
    zunder::ForceScalar(false);
    std::printf("%s ratio libjpeg-turbo time / our full decode time: %.3f (target >= 0.9); scalar routines %.3f\n",
                pal ? "PAL" : "NTSC", simd, scalar);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (bool pal : {true, false})
        std::printf("%s: wavelet frame %zu bytes, JPEG %zu bytes\n", pal ? "PAL" : "NTSC", frameData(pal).size(),
                    jpegData(pal).size());
    benchmark::RunSpecifiedBenchmarks();
    for (bool pal : {true, false}) printRatios(pal);
    benchmark::Shutdown();
    return 0;
}
