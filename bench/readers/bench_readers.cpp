// Frame-source figures: StepFrame at speeds 1, 65 and -65 on a generated ".dvr" of 10,000
// frames; ReadFileInfo and seek_datatime on 1 GB generated ".dvr" and ".dat" recordings. There
// is no reference library for these readers, so those figures stand alone (steps per second,
// seconds per operation).
//
// The header search over long stretches without a frame: nearly 4 GiB of a sparse file (a
// hole, as `truncate` makes it), 1 GiB of zeros written out, 256 MiB of the sync bytes' first
// byte. The reference is the plain scan at the speed of reading: 64 KiB reads, each searched
// with memmem; "ratio" is the reference's time over ours (above 1: ours is faster). Then
// ReadFileInfo on nearly 4 GiB ".dvr" files: zeros only, and frames at the two ends only.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include <platform/JpegWriter.h>

#include "DvrWriter.h"
#include "PictureEncoder.h"
#include "RecordingGenerator.h"
#include "TestPicture.h"
#include "PatternSearch.h"
#include "RecordingFile.h"
#include "fixtures/DatWriter.h"
#include "fixtures/DvrWriter.h"
#include "fixtures/SparseFile.h"
#include "readers/ChannelFrameBuffers.h"
#include "readers/PlausibleTime.h"
#include "readers/VIMAGE_JPEG.h"
#include "readers/VIMAGE_ZR611.h"

namespace enc = zunder::enc;

namespace {

constexpr enc::FrameTime kStart{2024, 1, 2, 3, 4, 5};
constexpr uint64_t kGigabyte = 1ull << 30;

std::filesystem::path benchFile(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

// 30 frames per second, four channels in turn, one encoded picture per channel.
void writeDvr(const std::filesystem::path& path, uint64_t frames, uint64_t minBytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    enc::DvrWriter writer(out);
    std::vector<std::vector<uint8_t>> pictures;
    for (int c = 0; c < 4; ++c)
        pictures.push_back(enc::encodePicture(enc::makeTestPicture({ZUNDER_NTSC_HEIGHT, c, c})));
    for (uint64_t i = 0; i < frames || writer.bytesWritten() < minBytes; ++i) {
        const int channel = int(i % 4);
        enc::FrameHeaderFields fields;
        fields.time = enc::addSeconds(kStart, int64_t(i / 30));
        fields.vbi = enc::makeVbiBlock(
            enc::defaultVbiLines(channel, {false, false, false, false}, "CAM", fields.time));
        writer.append(fields, pictures[size_t(channel)]);
    }
}

void writeDat(const std::filesystem::path& path, uint64_t minBytes) {
    std::vector<fixtures::DatFrame> frames(4);
    platform::JpegWriter jpegWriter;
    for (int c = 0; c < 4; ++c) {
        platform::BgrImage image;
        image.width = 720, image.height = 240;
        image.pixels.resize(image.stride() * 240);
        for (size_t i = 0; i < image.pixels.size(); ++i)
            image.pixels[i] = uint8_t((i * (c + 3)) % 251);
        frames[size_t(c)].jpeg = fixtures::WithLeadingComment(*jpegWriter.encode(image, 75), 64);
    }
    fixtures::DatLayout layout;
    auto head = *fixtures::WriteDat(layout, {frames[0]});
    head.resize(head.size() - fixtures::DatRecord(layout, frames[0]).size());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    uint64_t written = head.size();
    for (uint64_t i = 0; written < minBytes; ++i) {
        fixtures::DatFrame f = frames[i % 4];
        f.time = 1700000000 + uint32_t(i / 30);
        f.channelByte = uint8_t(i % 4);
        const auto record = fixtures::DatRecord(layout, f);
        out.write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
        written += record.size();
    }
}

const std::filesystem::path& tenThousandFrames() {
    static const auto path = [] {
        auto p = benchFile("bench_readers_10k.dvr");
        writeDvr(p, 10000, 0);
        return p;
    }();
    return path;
}

const std::filesystem::path& gigabyteDvr() {
    static const auto path = [] {
        auto p = benchFile("bench_readers_1g.dvr");
        writeDvr(p, 0, kGigabyte);
        return p;
    }();
    return path;
}

const std::filesystem::path& gigabyteDat() {
    static const auto path = [] {
        auto p = benchFile("bench_readers_1g.dat");
        writeDat(p, kGigabyte);
        return p;
    }();
    return path;
}

template <class Source>
std::unique_ptr<Source> openSource(const std::filesystem::path& path,
                                   ChannelFrameBuffers& buffers) {
    auto source = std::make_unique<Source>(&buffers);
    source->FileName = path.string();
    source->OpenInputFile();
    return source;
}

void BM_StepFrame(benchmark::State& state) {
    const int speed = int(state.range(0));
    auto buffers = std::make_unique<ChannelFrameBuffers>();
    auto source = openSource<VIMAGE_ZR611>(tenThousandFrames(), *buffers);
    source->ReadFileInfo();
    std::vector<uint8_t> rgb(720 * 298 * 3);
    if (speed < 0) source->SeekPosition(source->LastFramePos);
    // A step past the last (or before the first) frame finds none and fails: that is the end of the
    // recording, 10,000 / 65 steps in, and the source starts over. "ends" counts them; a failure
    // anywhere else would show as more ends than steps / (10,000 / |speed|).
    int64_t steps = 0, ends = 0;
    for (auto _ : state) {
        source->Speed = speed;
        if (!source->StepFrame(speed, rgb.data(), 0, 0)) {
            ++ends;
            state.PauseTiming();
            if (speed > 0)
                source->SeekFirstFrame();
            else
                source->SeekPosition(source->LastFramePos);
            state.ResumeTiming();
        }
        ++steps;
    }
    state.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["ends"] = double(ends);
    state.counters["ends expected"] = double(steps * std::abs(speed) / 10000);
}
BENCHMARK(BM_StepFrame)->Arg(1)->Arg(65)->Arg(-65)->Unit(benchmark::kMillisecond);

template <class Source>
void readFileInfo(benchmark::State& state, const std::filesystem::path& path) {
    auto buffers = std::make_unique<ChannelFrameBuffers>();
    for (auto _ : state) {
        auto source = openSource<Source>(path, *buffers);
        if (!source->ReadFileInfo()) state.SkipWithError("ReadFileInfo failed");
    }
}

template <class Source>
void seekMiddle(benchmark::State& state, const std::filesystem::path& path) {
    auto buffers = std::make_unique<ChannelFrameBuffers>();
    auto source = openSource<Source>(path, *buffers);
    if (!source->ReadFileInfo()) state.SkipWithError("ReadFileInfo failed");
    int result = 0;
    for (auto _ : state) {
        // Half-way through the recording in time.
        platform::SYSTEMTIME target = source->StartTime;
        const int total = (source->EndTime.wHour - target.wHour) * 3600 +
                          (source->EndTime.wMinute - target.wMinute) * 60 +
                          (source->EndTime.wSecond - target.wSecond);
        int seconds = target.wHour * 3600 + target.wMinute * 60 + target.wSecond + total / 2;
        target.wHour = uint16_t(seconds / 3600);
        target.wMinute = uint16_t(seconds / 60 % 60);
        target.wSecond = uint16_t(seconds % 60);
        source->SeekFirstFrame();
        result = source->seek_datatime(&target);
    }
    state.counters["result"] = result;
}

void BM_ReadFileInfo_Dvr1G(benchmark::State& state) {
    readFileInfo<VIMAGE_ZR611>(state, gigabyteDvr());
}
void BM_ReadFileInfo_Dat1G(benchmark::State& state) {
    readFileInfo<VIMAGE_JPEG>(state, gigabyteDat());
}
void BM_Seek_Dvr1G(benchmark::State& state) { seekMiddle<VIMAGE_ZR611>(state, gigabyteDvr()); }
void BM_Seek_Dat1G(benchmark::State& state) { seekMiddle<VIMAGE_JPEG>(state, gigabyteDat()); }
BENCHMARK(BM_ReadFileInfo_Dvr1G)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadFileInfo_Dat1G)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek_Dvr1G)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek_Dat1G)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the header search over long gaps ----

constexpr uint8_t kSync[4] = {0x34, 0x12, 0x78, 0x56};
constexpr uint64_t kLargest = 0xFFFFFFFFu;

double secondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain scan: the whole file in 64 KiB reads, each searched with memmem.
int64_t plainScan(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> window(64 * 1024 + 3);
    int64_t found = -1;
    for (off_t at = 0; found < 0;) {
        const ssize_t got = ::pread(fd, window.data(), window.size(), at);
        if (got < 4) break;
        if (const void* hit = memmem(window.data(), size_t(got), kSync, 4))
            found = at + (static_cast<const uint8_t*>(hit) - window.data());
        at += off_t(window.size() - 3);
    }
    ::close(fd);
    return found;
}

// Ours and the reference in turn on the file `make` writes (before the first round: the
// reference's reads of a hole fill the page cache, ours never read it).
void searchAgainstPlainScan(benchmark::State& state, const char* name,
                            const std::function<void(const std::filesystem::path&)>& make) {
    const auto path = benchFile(name);
    make(path);
    RecordingFile file(platform::FileSystem::posix());
    file.openForReading(path.string(), RecordingFile::Sharing::Readers);
    double ours = 0, reference = 0, backward = 0;
    for (auto _ : state) {
        int64_t forwardAt = 0, backwardAt = 0, plainAt = 0;
        const double round =
            secondsOf([&] { forwardAt = FindPatternForward(file, kSync, 0, file.size()); });
        ours += round;
        backward +=
            secondsOf([&] { backwardAt = FindPatternBackward(file, kSync, file.size(), 0); });
        reference += secondsOf([&] { plainAt = plainScan(path); });
        if (forwardAt != plainAt || (forwardAt < 0) != (backwardAt < 0))
            state.SkipWithError("the searches disagree");
        state.SetIterationTime(round);
    }
    const double rounds = double(state.iterations());
    state.counters["ours_s"] = ours / rounds;
    state.counters["backward_s"] = backward / rounds;
    state.counters["reference_s"] = reference / rounds;
    state.counters["ratio"] = reference / ours;
    state.counters["ours_GB/s"] = double(file.size()) / 1e9 / (ours / rounds);
    file.close();
    std::filesystem::remove(path);
}

void writeRepeated(const std::filesystem::path& path, uint64_t bytes, uint8_t value) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::vector<char> block(1 << 20, char(value));
    for (uint64_t done = 0; done < bytes; done += block.size())
        out.write(block.data(), std::streamsize(block.size()));
}

void BM_Search_SparseZeros4G(benchmark::State& state) {
    searchAgainstPlainScan(state, "bench_search_sparse.dvr", [](const auto& path) {
        fixtures::WriteSparseFile(path.string(), kLargest, {});
    });
}
void BM_Search_WrittenZeros1G(benchmark::State& state) {
    searchAgainstPlainScan(state, "bench_search_zeros.dvr",
                           [](const auto& path) { writeRepeated(path, kGigabyte, 0); });
}
void BM_Search_FirstByteOnly256M(benchmark::State& state) {
    searchAgainstPlainScan(state, "bench_search_0x34.dvr",
                           [](const auto& path) { writeRepeated(path, kGigabyte / 4, 0x34); });
}
BENCHMARK(BM_Search_SparseZeros4G)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Search_WrittenZeros1G)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Search_FirstByteOnly256M)->UseManualTime()->Iterations(3);

fixtures::DvrFrame gapFrame(int hour, int second) {
    fixtures::DvrFrame f;
    f.data.assign(1024, 0x11);
    f.hour = hour, f.second = second, f.day = 2, f.month = 3, f.year = 24;
    return f;
}

// ReadFileInfo on a fresh file of nearly 4 GiB: head and tail hold frames, a hole between.
void readFileInfoWithGap(benchmark::State& state, bool withFrames) {
    const auto path = benchFile("bench_readers_gap.dvr");
    std::vector<uint8_t> head, tail;
    if (withFrames) {
        head = fixtures::WriteDvr({gapFrame(10, 0), gapFrame(10, 1)});
        tail = fixtures::WriteDvr({gapFrame(11, 0), gapFrame(11, 1)});
    }
    auto buffers = std::make_unique<ChannelFrameBuffers>();
    for (auto _ : state) {
        state.PauseTiming();
        fixtures::WriteSparseFile(path.string(), kLargest, head, tail);
        auto source = openSource<VIMAGE_ZR611>(path, *buffers);
        state.ResumeTiming();
        if (source->ReadFileInfo() != withFrames) state.SkipWithError("unexpected file info");
    }
    std::filesystem::remove(path);
}
void BM_ReadFileInfo_DvrZeros4G(benchmark::State& state) { readFileInfoWithGap(state, false); }
void BM_ReadFileInfo_DvrFramesAtBothEnds4G(benchmark::State& state) {
    readFileInfoWithGap(state, true);
}
BENCHMARK(BM_ReadFileInfo_DvrZeros4G)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadFileInfo_DvrFramesAtBothEnds4G)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The generated recordings take 2 GB of the temporary folder.
    for (const char* name :
         {"bench_readers_10k.dvr", "bench_readers_1g.dvr", "bench_readers_1g.dat"})
        std::filesystem::remove(benchFile(name));
    return 0;
}
