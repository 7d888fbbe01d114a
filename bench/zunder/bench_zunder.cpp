// Frames per second of Dec611 alone and with yuv2rgb_24, against libjpeg-turbo decoding a JPEG of
// the same picture and about the same size to BGR, PAL (720 x 288) and NTSC (720 x 243). Two
// kinds of frame: the benchmark's own (grainy, stepped down to about 40 KB) and the first frame
// of a recording written as zunder_make_dvr writes it. libjpeg-turbo runs at its default
// settings (accurate DCT, fancy upsampling) and at its fastest (JDCT_IFAST, no fancy
// upsampling). The ratios come from interleaved rounds of both decoders timed in thread CPU time
// (the machine may be busy), median of the rounds; also with the decoder forced to its scalar
// routines.
#include "HeaderWriter.h"
#include "PictureEncoder.h"
#include "RecordingGenerator.h"
#include "TestPicture.h"
#include "ZunderSimd.h"
#include "zunder/Zunder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace zunder::enc;

int32_t heightOf(bool pal) { return pal ? ZUNDER_PAL_HEIGHT : ZUNDER_NTSC_HEIGHT; }

// The benchmark's own picture: grainy, so the frame is not an easy one.
TestPictureSpec ownPicture(bool pal) { return {heightOf(pal), 7, 40, 10}; }
// What zunder_make_dvr encodes first for channel 4: no grain, its default step.
TestPictureSpec recorderPicture(bool pal) { return {heightOf(pal), 3, 0, 0}; }

// A frame of typical size: the step is raised until the data is at most 40 KB for PAL, the same
// bytes per row for NTSC.
std::vector<uint8_t> encodeOwnFrame(bool pal) {
    const size_t limit = size_t(40 * 1024) * size_t(heightOf(pal)) / ZUNDER_PAL_HEIGHT;
    EncodeSettings settings;
    for (settings.step = 1.0f;; settings.step += 0.5f) {
        std::vector<uint8_t> out = encodePicture(makeTestPicture(ownPicture(pal)), settings);
        if (out.size() <= limit) return out;
    }
}

// The first frame of a one-frame recording written by zunder_make_dvr's generator: its header,
// then its data blocks.
std::vector<uint8_t> encodeRecordedFrame(bool pal) {
    RecordingSpec spec;
    spec.frames = 1;
    spec.channels = {recorderPicture(pal).channel};
    spec.pal = pal;
    std::ostringstream out;
    if (!writeTestRecording(out, spec)) std::abort();
    const std::string file = out.str();
    Hdr611 header{};
    std::memcpy(&header, file.data(), sizeof header);
    const size_t length = (size_t(header.BlockCount) - 1) * 512;
    if (file.size() < sizeof header + length) std::abort();
    return std::vector<uint8_t>(file.begin() + sizeof header,
                                file.begin() + long(sizeof header + length));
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
std::vector<uint8_t> encodeJpeg(const TestPictureSpec& picture, size_t target) {
    const std::vector<uint8_t> rgb = toRgb(makeTestPicture(picture));
    const auto distance = [&](size_t a) { return a > target ? a - target : target - a; };
    std::vector<uint8_t> best;
    for (int quality = 10; quality <= 98; quality += 2) {
        std::vector<uint8_t> jpeg = compressJpeg(rgb, quality);
        if (best.empty() || distance(jpeg.size()) < distance(best.size())) best = std::move(jpeg);
    }
    return best;
}

// One benchmark input: a wavelet frame and the JPEG of its picture.
struct Input {
    const char* name;
    bool pal;
    std::vector<uint8_t> frame;
    std::vector<uint8_t> jpeg;
};

Input makeInput(bool recorded, bool pal) {
    Input input{recorded ? "zunder_make_dvr" : "own", pal, {}, {}};
    input.frame = recorded ? encodeRecordedFrame(pal) : encodeOwnFrame(pal);
    input.jpeg = encodeJpeg(recorded ? recorderPicture(pal) : ownPicture(pal), input.frame.size());
    return input;
}

// [recorded][pal]
const Input& inputOf(bool recorded, bool pal) {
    static const Input inputs[2][2] = {{makeInput(false, false), makeInput(false, true)},
                                       {makeInput(true, false), makeInput(true, true)}};
    return inputs[recorded ? 1 : 0][pal ? 1 : 0];
}

// libjpeg-turbo's default decoding, or its fastest: the fast integer DCT and no fancy upsampling
// (the merged upsampler for 2 x 2 sampled chroma).
enum class ReferenceSettings { Default, Fastest };

void decodeJpeg(const std::vector<uint8_t>& jpeg, ReferenceSettings settings,
                std::vector<uint8_t>& bgr, std::vector<JSAMPROW>& rows) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    if (settings == ReferenceSettings::Fastest) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&cinfo);
    rows.resize(cinfo.output_height);
    for (size_t r = 0; r < rows.size(); ++r) rows[r] = bgr.data() + r * 720 * 3;
    while (cinfo.output_scanline < cinfo.output_height)
        jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline,
                            cinfo.output_height - cinfo.output_scanline);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

struct Reference {
    const Input& input;
    ReferenceSettings settings;
    std::vector<uint8_t> bgr;
    std::vector<JSAMPROW> rows;
    Reference(const Input& in, ReferenceSettings s)
        : input(in), settings(s), bgr(size_t(720) * size_t(heightOf(in.pal)) * 3) {}
    void decode() { decodeJpeg(input.jpeg, settings, bgr, rows); }
};

struct Decoder {
    const Input& input;
    std::vector<uint8_t> yuv;
    std::vector<uint8_t> rgb;
    explicit Decoder(const Input& in)
        : input(in), yuv(ZUNDER_YUV_SIZE(heightOf(in.pal))),
          rgb(ZUNDER_RGB_SIZE(heightOf(in.pal))) {
        FrameHeaderFields fields;
        fields.pal = in.pal;
        fields.blockCount = uint16_t(1 + in.frame.size() / 512);
        const Hdr611 header = makeHeader(fields);
        DecHdrInfo info{};
        if (Alloc611Dec(in.pal ? 1 : 0) == 0 || DecHdr(&header, &info) == 0) std::abort();
    }
    ~Decoder() { Release611Dec(); }
    void decode() { Dec611(input.frame.data(), yuv.data()); }
    void decodeRgb() {
        decode();
        yuv2rgb_24(yuv.data(), rgb.data());
    }
};

// Arguments: 1 PAL, 0 NTSC; 1 the zunder_make_dvr frame, 0 the benchmark's own.
void BM_Dec611(benchmark::State& state) {
    Decoder d(inputOf(state.range(1) != 0, state.range(0) != 0));
    for (auto _ : state) {
        d.decode();
        benchmark::DoNotOptimize(d.yuv.data());
    }
    state.counters["bytes"] = double(d.input.frame.size());
}

void BM_Dec611Rgb(benchmark::State& state) {
    Decoder d(inputOf(state.range(1) != 0, state.range(0) != 0));
    for (auto _ : state) {
        d.decodeRgb();
        benchmark::DoNotOptimize(d.rgb.data());
    }
}

// Third argument: 1 the fastest settings, 0 the default ones.
void BM_LibjpegTurboBgr(benchmark::State& state) {
    Reference r(inputOf(state.range(1) != 0, state.range(0) != 0),
                state.range(2) != 0 ? ReferenceSettings::Fastest : ReferenceSettings::Default);
    for (auto _ : state) {
        r.decode();
        benchmark::DoNotOptimize(r.bgr.data());
    }
    state.counters["bytes"] = double(r.input.jpeg.size());
}

BENCHMARK(BM_Dec611)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dec611Rgb)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboBgr)->ArgsProduct({{1, 0}, {0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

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

void printRatios(const Input& input) {
    Decoder d(input);
    Reference fastest(input, ReferenceSettings::Fastest);
    Reference accurate(input, ReferenceSettings::Default);
    const auto ours = [&] { d.decodeRgb(); };
    const double fast = interleavedRatio(ours, [&] { fastest.decode(); });
    const double slow = interleavedRatio(ours, [&] { accurate.decode(); });
    zunder::Simd().ForceScalar(true);
    const double scalar = interleavedRatio(ours, [&] { fastest.decode(); });
    zunder::Simd().ForceScalar(false);
    std::printf(
        "%s %s: libjpeg-turbo time / our full decode time: fastest settings %.3f (target >= 1.0), "
        "default settings %.3f; scalar routines vs fastest %.3f\n",
        input.pal ? "PAL" : "NTSC", input.name, fast, slow, scalar);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (bool recorded : {false, true})
        for (bool pal : {true, false}) {
            const Input& input = inputOf(recorded, pal);
            std::printf("%s %s: wavelet frame %zu bytes, JPEG %zu bytes\n", pal ? "PAL" : "NTSC",
                        input.name, input.frame.size(), input.jpeg.size());
        }
    benchmark::RunSpecifiedBenchmarks();
    for (bool recorded : {false, true})
        for (bool pal : {true, false}) printRatios(inputOf(recorded, pal));
    // Thread CPU time still rises on a loaded machine (shared caches and cores): say how loaded.
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("load average %.1f\n", load[0]);
    benchmark::Shutdown();
    return 0;
}
