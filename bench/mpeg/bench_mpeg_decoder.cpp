// Decode-only pictures per second of our MPEG decoder and of libavcodec's MPEG-2 decoder (one
// thread) on the same 720x480 interlaced 8 Mbit/s stream with B pictures, and the StepFrame(65)
// scan speed of the ".mpg" frame source.
extern "C" {
#include <libavcodec/avcodec.h>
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

#include "MpegDecoder.h"
#include "MpegInputs.h"
#include "MpegStreamDriver.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/VIMAGE_MPEG2.h"

namespace {

using Clock = std::chrono::steady_clock;


double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Best of kRuns runs: pictures per second. The machine is shared, so the runs of the two decoders
// alternate and each keeps its best.
constexpr int kRuns = 9;

template <class Run>
void KeepBestRate(Run run, double& best) {
    const auto start = Clock::now();
    const int pictures = run();
    best = std::max(best, pictures / Seconds(start));
}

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
        const int used = av_parser_parse2(parser, context, &out, &outSize, data, left, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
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

}  // namespace

int main() {
    char folder[] = "/tmp/bench-mpeg-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const std::string path = std::string(folder) + "/bench.mpg";
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=720x480:rate=30 -frames:v 300 -c:v mpeg2video -b:v 8M "
        "-minrate 8M -maxrate 8M -bufsize 1835k -g 15 -bf 2 -flags +ildct+ilme -f mpeg2video " + path;
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> stream{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    const auto packets = SplitPackets(stream);
    double ours = 0;
    double reference = 0;
    for (int run = 0; run < kRuns; ++run) {
        KeepBestRate([&] { return DecodeOurs(stream); }, ours);
        KeepBestRate([&] { return DecodeLibavcodec(packets); }, reference);
    }
    for (AVPacket* packet : packets) av_packet_free(&packet);
    std::printf("720x480 interlaced 8 Mbit/s with B pictures, %zu bytes\n", stream.size());
    std::printf("ours:       %8.1f pictures/s\n", ours);
    std::printf("libavcodec: %8.1f pictures/s (one thread)\n", reference);
    std::printf("ratio ours/libavcodec: %.2f\n", ours / reference);

    // StepFrame(65): picture headers only between the decoded pictures.
    ChannelFrameBuffers buffers;
    double scanBest = 0;
    for (int run = 0; run < 3; ++run) {
        VIMAGE_MPEG2 source(&buffers);
        source.FileName = path;
        if (!source.OpenInputFile() || !source.ReadFileInfo()) break;
        const std::int64_t from = source.ReadPosition();
        const auto start = Clock::now();
        while (source.StepFrame(65, nullptr, 0, 0)) {
        }
        const double megabytes = double(source.ReadPosition() - from) / 1e6;
        scanBest = std::max(scanBest, megabytes / Seconds(start));
    }
    std::printf("StepFrame(65) scan: %.1f MB/s\n", scanBest);
    std::remove(path.c_str());
    rmdir(folder);
    return 0;
}
