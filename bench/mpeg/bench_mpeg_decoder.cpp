// Decode-only pictures per second of our MPEG decoder and of libavcodec's MPEG-2 decoder (one
// thread) on the same streams with B pictures, and the StepFrame(65) scan speed of the ".mpg"
// frame source. Then the player's own path: StepFrame at speed 1 into the channel's slot, colour
// conversion included, against libavcodec + libswscale to BGR24 on the same stream (both one
// thread). The streams: ffmpeg's testsrc2 as it comes (interlaced 8 Mbit/s, 720x480 and 720x576),
// and with realistic sensor noise (noise=alls=8:allf=t+u, GOP 12, constant bit rate): 720x576
// interlaced 8 Mbit/s, 1920x1080 interlaced 20 Mbit/s and 352x288 progressive 2 Mbit/s, where
// the coefficient loop, the transform and the prediction carry far more work per picture.
// BENCH_MPEG_STREAMS=noisy runs only the noisy streams, BENCH_MPEG_RUNS sets the runs per figure.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mpeg/MpegDecoder.h"
#include "mpeg/MpegInputs.h"
#include "mpeg/MpegSimd.h"
#include "mpeg/MpegStreamDriver.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_MPEG2.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs per figure: pictures per second, best and median. The machine is shared, so the runs of
// the decoders alternate.
int Runs() {
    const char* runs = std::getenv("BENCH_MPEG_RUNS");
    return runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : 9;
}

// Pictures per second of every run of one decoder.
struct Rates {
    std::vector<double> runs;
    void Add(double rate) { runs.push_back(rate); }
    double Best() const { return runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end()); }
    double Median() const {
        if (runs.empty()) return 0;
        std::vector<double> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

template <class Run>
void AddRate(Run run, Rates& rates) {
    const auto start = Clock::now();
    const int pictures = run();
    rates.Add(pictures / Seconds(start));
}

// The streams, made by ffmpeg: the sizes and rates of NTSC and PAL recordings as testsrc2 gives
// them, and realistic ones with sensor noise.
struct StreamSpec {
    const char* name;
    const char* size;
    int rate;
    const char* bitRate;
    const char* bufferSize;
    int frames;
    bool interlaced;
    bool noisy;
};
constexpr StreamSpec kStreams[] = {
    {"720x480 interlaced 8 Mbit/s", "720x480", 30, "8M", "1835k", 300, true, false},
    {"720x576 interlaced 8 Mbit/s", "720x576", 25, "8M", "1835k", 300, true, false},
    {"noisy 720x576 interlaced 8 Mbit/s", "720x576", 25, "8M", "1835k", 250, true, true},
    {"noisy 1920x1080 interlaced 20 Mbit/s", "1920x1080", 25, "20M", "9781k", 100, true, true},
    {"noisy 352x288 progressive 2 Mbit/s", "352x288", 25, "2M", "1835k", 500, false, true},
};

int DecodeOurs(const std::vector<std::uint8_t>& stream) {
    mpeg::MpegDetachedHost host;
    mpeg::MpegMemoryInput input(stream);
    mpeg::MpegDecoder decoder(&host);
    decoder.SetInput(&input);
    decoder.State().storeToSlot = false;
    return mpeg::DecodeStream(decoder, 1 << 30);
}

std::vector<AVPacket*> SplitPackets(const std::vector<std::uint8_t>& stream) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecParserContext* parser = av_parser_init(codec->id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    std::vector<AVPacket*> packets;
    const std::uint8_t* data = stream.data();
    int left = static_cast<int>(stream.size());
    while (left > 0 || data != nullptr) {
        std::uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(parser, context, &out, &outSize, data, left,
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (data != nullptr) {
            data += used;
            left -= used;
            if (left == 0) data = nullptr;
        } else if (outSize == 0) {
            break;
        }
        if (outSize > 0) {
            AVPacket* packet = av_packet_alloc();
            av_new_packet(packet, outSize);
            std::copy(out, out + outSize, packet->data);
            packets.push_back(packet);
        }
    }
    av_parser_close(parser);
    avcodec_free_context(&context);
    return packets;
}

int DecodeLibavcodec(const std::vector<AVPacket*>& packets) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    AVFrame* frame = av_frame_alloc();
    int pictures = 0;
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) ++pictures;
    };
    for (AVPacket* packet : packets) {
        avcodec_send_packet(context, packet);
        drain();
    }
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return pictures;
}

// libavcodec's pictures converted to BGR24 rows by libswscale, as a player would show them.
int DecodeLibavcodecBgr(const std::vector<AVPacket*>& packets, std::vector<std::uint8_t>& bgr) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    int pictures = 0;
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                          AVPixelFormat(frame->format), frame->width, frame->height,
                                          AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
            bgr.resize(std::size_t(frame->width) * std::size_t(frame->height) * 3);
            std::uint8_t* planes[1] = {bgr.data()};
            const int strides[1] = {frame->width * 3};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
            ++pictures;
        }
    };
    for (AVPacket* packet : packets) {
        avcodec_send_packet(context, packet);
        drain();
    }
    avcodec_send_packet(context, nullptr);
    drain();
    sws_freeContext(scaler);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return pictures;
}

// The player's path: every picture stepped at speed 1 into the slot of channel 0, timed from the
// first step (opening decodes the start picture and is not stepping). Pictures per second.
double StepIntoSlots(const std::string& path, ChannelFrameBuffers& buffers) {
    VIMAGE_MPEG2 source(&buffers);
    source.FileName = path;
    if (!source.OpenInputFile() || !source.ReadFileInfo()) return 0;
    source.Speed = 1;
    const auto start = Clock::now();
    int pictures = 0;
    while (source.StepFrame(1, nullptr, 0, 0)) ++pictures;
    return pictures / Seconds(start);
}

bool MakeStream(const StreamSpec& spec, const std::string& path) {
    const std::string rate = spec.bitRate;
    const std::string command =
        std::string("ffmpeg -v error -y -f lavfi -i testsrc2=size=") + spec.size +
        ":rate=" + std::to_string(spec.rate) + (spec.noisy ? " -vf noise=alls=8:allf=t+u" : "") +
        " -frames:v " + std::to_string(spec.frames) + " -c:v mpeg2video -b:v " + rate +
        " -minrate " + rate + " -maxrate " + rate + " -bufsize " + spec.bufferSize +
        (spec.noisy ? " -g 12" : " -g 15") + " -bf 2" +
        (spec.interlaced ? " -flags +ildct+ilme" : "") + " -f mpeg2video " + path;
    return std::system(command.c_str()) == 0;
}

// Returns our decode-only rate.
double BenchDecoding(const StreamSpec& spec, const std::vector<std::uint8_t>& stream,
                     const std::vector<AVPacket*>& packets) {
    Rates ours, oursScalar, reference;
    for (int run = 0; run < Runs(); ++run) {
        AddRate([&] { return DecodeOurs(stream); }, ours);
        AddRate([&] { return DecodeLibavcodec(packets); }, reference);
        mpeg::Simd().ForceScalar(true);
        AddRate([&] { return DecodeOurs(stream); }, oursScalar);
        mpeg::Simd().ForceScalar(false);
    }
    std::printf("%s with B pictures, %zu bytes\n", spec.name, stream.size());
    std::printf("ours:       %8.1f pictures/s (median %.1f)\n", ours.Best(), ours.Median());
    std::printf("libavcodec: %8.1f pictures/s (median %.1f, one thread)\n", reference.Best(),
                reference.Median());
    std::printf("ratio ours/libavcodec: %.2f (medians %.2f)%s\n", ours.Best() / reference.Best(),
                ours.Median() / reference.Median(), spec.noisy ? " (target >= 1.0)" : "");
    std::printf("ours, scalar routines forced: %8.1f pictures/s (ratio %.2f)\n", oursScalar.Best(),
                oursScalar.Best() / reference.Best());
    return ours.Best();
}

// StepFrame(65): picture headers only between the decoded pictures.
void BenchScan(const std::string& path, ChannelFrameBuffers& buffers) {
    double scanBest = 0;
    for (int run = 0; run < 3; ++run) {
        VIMAGE_MPEG2 source(&buffers);
        source.FileName = path;
        if (!source.OpenInputFile() || !source.ReadFileInfo()) break;
        const std::int64_t from = source.ReadPosition();
        const auto start = Clock::now();
        while (source.StepFrame(65, nullptr, 0, 0)) {}
        const double megabytes = double(source.ReadPosition() - from) / 1e6;
        scanBest = std::max(scanBest, megabytes / Seconds(start));
    }
    std::printf("StepFrame(65) scan: %.1f MB/s\n", scanBest);
}

// The player's path against libavcodec + libswscale; alternating runs, best of each. Against our
// decode-only rate it shows what the path costs beyond decoding.
void BenchPlayerPath(const StreamSpec& spec, const std::string& path,
                     const std::vector<AVPacket*>& packets, ChannelFrameBuffers& buffers,
                     double decodeOnly) {
    Rates stepping, steppingScalar, converted;
    std::vector<std::uint8_t> bgr;
    for (int run = 0; run < Runs(); ++run) {
        stepping.Add(StepIntoSlots(path, buffers));
        AddRate([&] { return DecodeLibavcodecBgr(packets, bgr); }, converted);
        mpeg::Simd().ForceScalar(true);
        steppingScalar.Add(StepIntoSlots(path, buffers));
        mpeg::Simd().ForceScalar(false);
    }
    std::printf("StepFrame(1) into the slot:    %8.1f pictures/s (median %.1f)\n", stepping.Best(),
                stepping.Median());
    std::printf("libavcodec + libswscale BGR24: %8.1f pictures/s (median %.1f, one thread)\n",
                converted.Best(), converted.Median());
    std::printf(
        "ratio player path/libavcodec+libswscale: %.2f (medians %.2f, target >= %s); scalar routines forced %.2f\n",
        stepping.Best() / converted.Best(), stepping.Median() / converted.Median(),
        spec.noisy ? "1.1" : "0.9", steppingScalar.Best() / converted.Best());
    std::printf("ratio player path/our decoding alone: %.2f\n", stepping.Best() / decodeOnly);
}

} // namespace

int main() {
    char folder[] = "/tmp/bench-mpeg-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    ChannelFrameBuffers buffers;
    int status = 0;
    const char* only = std::getenv("BENCH_MPEG_STREAMS");
    const bool noisyOnly = only != nullptr && std::string(only) == "noisy";
    for (const StreamSpec& spec : kStreams) {
        if (noisyOnly && !spec.noisy) continue;
        const std::string path =
            std::string(folder) + "/" + spec.size + (spec.noisy ? "-noisy" : "") + ".mpg";
        if (!MakeStream(spec, path)) {
            std::fprintf(stderr, "ffmpeg failed\n");
            status = 1;
            break;
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> stream{std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
        auto packets = SplitPackets(stream);
        const double decodeOnly = BenchDecoding(spec, stream, packets);
        BenchScan(path, buffers);
        BenchPlayerPath(spec, path, packets, buffers, decodeOnly);
        for (AVPacket*& packet : packets) av_packet_free(&packet);
        std::remove(path.c_str());
        std::printf("\n");
    }
    rmdir(folder);
    return status;
}
