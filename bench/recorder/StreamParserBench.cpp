// Throughput of the camera stream parser on a multipart answer of 60 KB pictures fed in
// 2,003-byte receives, against a plain copy of the same bytes into a frame (the least any
// parser must do).
#include "recorder/CFramePool.h"
#include "recorder/CStreamParser.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>
#include <string>

namespace {

// Each picture comes out at exactly pictureBytes (from 4 up): two marker bytes, filler, two marker
// bytes.
std::string multipartStream(size_t pictures, size_t pictureBytes) {
    std::string stream =
        "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=--myboundary\r\n\r\n"
        "--myboundary\r\n";
    std::string picture = "\xFF\xD8";
    // The remainder modulo 255 is at most 254 (0, 131, 7, ...), so no filler byte is 0xFF and none
    // can pass for a marker.
    for (size_t i = 0; picture.size() + 2 < pictureBytes; ++i)
        picture.push_back(char(i * 131 % 255));
    picture += "\xFF\xD9";
    for (size_t i = 0; i < pictures; ++i)
        stream += "Content-Type: image/jpeg\r\nStamp: 7d30c0f 0e1e2d 32 5\n\n" + picture +
                  "\r\n--myboundary\r\n";
    return stream;
}

// The pool is declared before the parser, so it is destroyed after it.
struct Sink {
    recorder::CFramePool pool;
    recorder::CStreamParser parser;
    size_t pictures = 0;
};

// Handing the finished frame straight back as the next buffer lets the one frame drawn from the
// pool serve the whole stream.
void onFrame(void* context, recorder::CFramePtr frame) {
    auto* sink = static_cast<Sink*>(context);
    ++sink->pictures;
    sink->parser.SetBuffer(std::move(frame));
}

void feedInReceives(const std::string& stream,
                    const std::function<void(const uint8_t*, uint32_t)>& feed) {
    const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
    // With 50 pictures of 60,000 bytes, a part takes 60,070 bytes, 20 short of 30 receives, so the
    // cuts shift from picture to picture.
    for (size_t at = 0; at < stream.size(); at += 2003)
        feed(data + at, uint32_t(std::min<size_t>(2003, stream.size() - at)));
}

void BM_StreamParser(benchmark::State& state) {
    std::string stream = multipartStream(50, 60000);
    for (auto _ : state) {
        // A new Sink per iteration keeps parser state and count from carrying over; its setup is
        // timed too.
        Sink sink;
        sink.pool.Allocate(recorder::kFrameDataSize, recorder::kFrameCount);
        sink.parser.Start(sink.pool.Get(), &onFrame, &sink);
        feedInReceives(
            stream, [&](const uint8_t* data, uint32_t length) { sink.parser.Feed(data, length); });
        benchmark::DoNotOptimize(sink.pictures);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}
BENCHMARK(BM_StreamParser);

void BM_PlainCopyReference(benchmark::State& state) {
    std::string stream = multipartStream(50, 60000);
    std::vector<uint8_t> frame(recorder::kFrameDataSize);
    for (auto _ : state) {
        size_t length = 0;
        feedInReceives(stream, [&](const uint8_t* data, uint32_t count) {
            // Starting over before a receive that would not fit keeps the copy inside the frame,
            // provided kFrameDataSize is at least 2003.
            if (length + count > frame.size()) length = 0;
            std::memcpy(frame.data() + length, data, count);
            length += count;
        });
        benchmark::DoNotOptimize(frame.data());
    }
    // Counts headers and boundaries as well, as BM_StreamParser does, so the two rates compare
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}
BENCHMARK(BM_PlainCopyReference);

} // namespace

BENCHMARK_MAIN();
