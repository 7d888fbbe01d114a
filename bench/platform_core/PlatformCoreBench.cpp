// File against plain pwrite/pread, and JpegReader against a bare libjpeg-turbo decode, on the
// same data in one run; prints ours / reference for each pair.
#include "platform/File.h"
#include "platform/JpegReader.h"
#include "platform/JpegWriter.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr int kChunks = 256; // 16 MiB per pass

// Prefers the memory-backed /dev/shm so that disk speed does not swamp the cost of the calls being
// compared. The process id keeps parallel runs apart, but both file benchmarks in one process get
// the same path, so each must unlink it when done.
std::string scratchPath() {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(base) + "/bench_platform_core_" + std::to_string(::getpid());
}

void BM_FileWrite(benchmark::State& state) {
    const std::string path = scratchPath();
    const std::vector<uint8_t> chunk(kChunk, 0x5A);
    platform::File file;
    file.open(path, {platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways,
                     platform::FileShare::None});
    for (auto _ : state) {
        // Each write advances the file position, so without this rewind every iteration would
        // append another 16 MiB instead of overwriting the same range as the pwrite loop does.
        file.seek(0);
        for (int i = 0; i < kChunks; ++i) {
            uint32_t done = 0;
            file.write(chunk.data(), uint32_t(kChunk), &done);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunks * int64_t(kChunk));
    file.close();
    ::unlink(path.c_str());
}

void BM_PlainPwrite(benchmark::State& state) {
    const std::string path = scratchPath();
    const std::vector<uint8_t> chunk(kChunk, 0x5A);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    for (auto _ : state) {
        for (int i = 0; i < kChunks; ++i)
            benchmark::DoNotOptimize(::pwrite(fd, chunk.data(), kChunk, off_t(i) * off_t(kChunk)));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunks * int64_t(kChunk));
    ::close(fd);
    ::unlink(path.c_str());
}

// The pattern is deterministic, so both decode benchmarks get the same JPEG although each builds
// its own. The shifted term changes every 512 bytes and keeps the picture from being a plain
// repeat: i = 0 gives 0, while i = 512 gives 3584 ^ 1, whose low byte is 1.
std::vector<uint8_t> testPicture() {
    platform::BgrImage image;
    image.width = 720;
    image.height = 576;
    image.pixels.resize(image.stride() * 576);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = uint8_t((i * 7) ^ (i >> 9));
    return platform::JpegWriter().encode(image, 90).value_or(std::vector<uint8_t>{});
}

void BM_JpegReader(benchmark::State& state) {
    const std::vector<uint8_t> jpeg = testPicture();
    std::vector<uint8_t> slot(720 * 3 * 576);
    platform::JpegReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            reader.decodeInto(jpeg, slot, 720 * 3, platform::RowOrder::BottomUp));
}

// pub must stay the first member: libjpeg only hands back a jpeg_error_mgr pointer, and
// bareErrorExit casts that to the whole struct to reach jump.
struct BareErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, so this jumps back to the setjmp in bareDecode.
[[noreturn]] void bareErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<BareErrors*>(cinfo->err)->jump, 1);
}

// The least a caller of libjpeg can do: same source, colour space and bottom-up rows.
bool bareDecode(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& slot,
                jpeg_decompress_struct& cinfo, BareErrors& errors) {
    // jpeg_std_error fills in every handler, so the override has to follow it. Both come before
    // jpeg_create_decompress, which can already report an error.
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = bareErrorExit;
    // The direct call returns 0 and decoding goes on; a longjmp arrives here with 1, releases the
    // decompressor and reports failure.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header sets the default output colour space, so this choice must come after it and
    // before jpeg_start_decompress.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Scanline 0 of a 576-row picture lands at 575 * 2160 = 1,242,000, the last row of the
        // slot. jpeg_read_scanlines advances output_scanline, which ends the loop.
        JSAMPROW row =
            slot.data() + size_t(cinfo.output_height - 1 - cinfo.output_scanline) * 720 * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

void BM_BareLibjpeg(benchmark::State& state) {
    const std::vector<uint8_t> jpeg = testPicture();
    std::vector<uint8_t> slot(720 * 3 * 576);
    jpeg_decompress_struct cinfo;
    BareErrors errors;
    for (auto _ : state) benchmark::DoNotOptimize(bareDecode(jpeg, slot, cinfo, errors));
}

BENCHMARK(BM_FileWrite);
BENCHMARK(BM_PlainPwrite);
BENCHMARK(BM_JpegReader);
BENCHMARK(BM_BareLibjpeg);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // A later run with the same name replaces the earlier time.
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing when a filter left out either benchmark; the count checks also keep
    // operator[] from adding empty entries. The times divide directly because neither side of a
    // pair sets its own unit. Above 1, ours is slower.
    const auto ratio = [&](const char* ours, const char* reference) {
        if (reporter.times.count(ours) && reporter.times.count(reference) &&
            reporter.times[reference] > 0)
            std::printf("%s / %s = %.3f\n", ours, reference,
                        reporter.times[ours] / reporter.times[reference]);
    };
    ratio("BM_FileWrite", "BM_PlainPwrite");
    ratio("BM_JpegReader", "BM_BareLibjpeg");
    benchmark::Shutdown();
    return 0;
}
