// Recording throughput: 16 ".dbt" rings written round-robin with frames of 5 KB, 30 KB and
// 200 KB until every ring has wrapped, against plain pwrite of the same sizes in the same
// interleave into 16 plain rings of the same size. Both include the final fsync. Then random
// Seek + ReadFrame against pread of the same bytes, and a larger Max size on a wrapped ring
// against copying that ring. Prints ours/reference.
#include "recorder/CDbtFile.h"
#include "recorder/CFramePool.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFiles = 16;
constexpr std::array<uint32_t, 3> kSizes = {5 * 1024, 30 * 1024, 200 * 1024};
constexpr uint64_t kLimit = 56ull << 20;  // holds one full chunk of this mix (about 47 MB)
constexpr uint32_t kFramesPerFile = 1000; // about 1.4 rings per file

// seconds spans the whole run, including opening, closing and fsync, while latencies holds the
// individual calls only, so the two do not add up to each other.
struct Figures {
    double seconds = 0;
    uint64_t bytes = 0;
    std::vector<double> latencies; // microseconds
};

// Takes a copy because it sorts. The index is cut down to a whole number and clamped: with 16,000
// values, p = 0.5 picks index 8000, and p = 1.0 would give 16,000 but picks 15,999, the maximum.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void print(const char* name, const Figures& f) {
    std::printf("%-22s %8.1f MB/s   latency us p50 %8.1f  p99 %8.1f  max %9.1f\n", name,
                double(f.bytes) / f.seconds / 1e6, percentile(f.latencies, 0.5),
                percentile(f.latencies, 0.99), percentile(f.latencies, 1.0));
}

std::string pathOf(const std::string& folder, const char* kind, int file) {
    return folder + "/" + kind + std::to_string(file) + ".dbt";
}

// fsync works on the file, not on the descriptor that wrote it, so a fresh read-only descriptor is
// enough to flush data written through one already closed.
void syncPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Both writers run through this one loop, so they see the same order of rings and sizes. Only the
// callback is inside the latency timing.
template <typename Write>
void interleave(Figures& figures, Write write) {
    uint32_t frame = 0;
    for (uint32_t round = 0; round < kFramesPerFile; ++round) {
        for (int file = 0; file < kFiles; ++file, ++frame) {
            // frame counts across all rings, and 16 leaves a remainder of 1 when divided by 3, so
            // each ring moves on one size per round: ring 0 gets 5 KB, then frame 16 gives it 30
            // KB, then frame 32 gives it 200 KB. With a ring count divisible by 3, each ring would
            // hold a single size.
            const uint32_t size = kSizes[frame % kSizes.size()];
            const auto start = Clock::now();
            write(file, size);
            figures.latencies.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            figures.bytes += size;
        }
    }
}

Figures writeRecordings(const std::string& folder, recorder::CFrame& frame) {
    Figures figures;
    std::vector<std::unique_ptr<recorder::CDbtFile>> files;
    const auto start = Clock::now();
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(std::make_unique<recorder::CDbtFile>());
        if (!files.back()->CreateNew(pathOf(folder, "ours", i), kLimit)) std::abort();
    }
    uint32_t failed = 0;
    interleave(figures, [&](int file, uint32_t size) {
        // Only the length changes; the bytes are those main filled in, so producing data costs
        // nothing within the timing.
        frame.SetLength(size);
        if (!files[size_t(file)]->WriteFrame(frame)) ++failed;
    });
    // Closing comes before the sync so that whatever it still writes is covered by the fsync and
    // by the measured time.
    for (auto& file : files) file->CloseWrite();
    for (int i = 0; i < kFiles; ++i) syncPath(pathOf(folder, "ours", i));
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (failed) std::printf("  (%u frames failed)\n", failed);
    return figures;
}

Figures writePlain(const std::string& folder, const uint8_t* data) {
    Figures figures;
    std::array<int, kFiles> fds{};
    std::array<uint64_t, kFiles> positions{};
    const auto start = Clock::now();
    for (int i = 0; i < kFiles; ++i) {
        fds[size_t(i)] = ::open(pathOf(folder, "plain", i).c_str(),
                                O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fds[size_t(i)] < 0) std::abort();
    }
    interleave(figures, [&](int file, uint32_t size) {
        uint64_t& position = positions[size_t(file)];
        // A frame that would cross the limit starts again at 0 and leaves the tail unused, so no
        // frame is split here.
        if (position + size > kLimit) position = 0; // the same ring, without headers
        if (::pwrite(fds[size_t(file)], data, size, off_t(position)) != ssize_t(size)) std::abort();
        position += size;
    });
    for (int fd : fds) {
        ::fsync(fd);
        ::close(fd);
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return figures;
}

// Needs the "ours" ring 3 that writeRecordings left behind. It overwrites the shared frame's
// contents, so it has to run after the write passes.
void randomReads(const std::string& folder, recorder::CFrame& frame, const uint8_t* scratch) {
    recorder::CDbtFile file;
    if (!file.OpenForRead(pathOf(folder, "ours", 3))) std::abort();
    const int fd = ::open(pathOf(folder, "ours", 3).c_str(), O_RDONLY | O_CLOEXEC);
    const uint32_t count = file.Count();
    // The fixed seed makes every run probe the same sequence for a given frame count.
    std::mt19937 random(5);
    Figures ours, plain;
    for (int probe = 0; probe < 3000; ++probe) {
        const uint32_t n = random() % count;
        auto start = Clock::now();
        if (!file.Seek(n) || !file.ReadFrame(frame)) std::abort();
        ours.latencies.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ours.bytes += frame.GetLength();
        const recorder::CHUNK_ENTRY& entry = file.GetReadingChunk().Entries[file.GetReadingEntry()];
        // A frame may run past the end of the ring. With 50,000 bytes left before kLimit and a
        // length of 204,800, the first pread takes 50,000 and the second takes the other 154,800
        // from offset 24. Both go to the start of scratch, since the contents are not looked at.
        const uint64_t first = std::min<uint64_t>(entry.Length, kLimit - entry.Position);
        start = Clock::now();
        ::pread(fd, const_cast<uint8_t*>(scratch), first, off_t(entry.Position));
        if (first < entry.Length)
            ::pread(fd, const_cast<uint8_t*>(scratch), entry.Length - first, 24);
        plain.latencies.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ::close(fd);
    std::printf("random Seek+ReadFrame  latency us p50 %8.1f  p99 %8.1f  max %9.1f   (%u frames)\n",
                percentile(ours.latencies, 0.5), percentile(ours.latencies, 0.99),
                percentile(ours.latencies, 1.0), count);
    std::printf("pread of the same     latency us p50 %8.1f  p99 %8.1f  max %9.1f\n",
                percentile(plain.latencies, 0.5), percentile(plain.latencies, 0.99),
                percentile(plain.latencies, 1.0));
    std::printf("ratio p50 ours/pread  %.2f\n",
                percentile(ours.latencies, 0.5) / percentile(plain.latencies, 0.5));
}

// A larger Max size on a wrapped ring moves part of it; the reference copies the whole ring's
// bytes the same way (1 MB pread + pwrite into the same file, then fsync).
void limitChange(const std::string& folder) {
    const std::string path = pathOf(folder, "ours", 5);
    const uint64_t larger = kLimit + (8ull << 20);
    auto start = Clock::now();
    {
        recorder::CDbtFile file;
        if (!file.OpenForAppend(path, larger)) std::abort();
        file.CloseWrite();
    }
    syncPath(path);
    const double ours = std::chrono::duration<double>(Clock::now() - start).count();
    // Reopened outside the timing, just to report how many frames survived the change.
    recorder::CDbtFile check;
    if (!check.OpenForRead(path)) std::abort();
    const uint32_t kept = check.Count();
    check.CloseRead();
    const int fd = ::open(pathOf(folder, "plain", 5).c_str(), O_RDWR | O_CLOEXEC);
    std::vector<uint8_t> block(1 << 20);
    start = Clock::now();
    // Copies 56 blocks upwards by 8 MB. From the ninth block on it reads back what it wrote
    // itself, which is fine because only the volume matters. It also means the last block is
    // always full length, even if the plain ring ended a little short of kLimit: the write from 47
    // MB has already filled 55 to 56 MB.
    for (uint64_t at = 0; at + block.size() <= kLimit; at += block.size()) {
        if (::pread(fd, block.data(), block.size(), off_t(at)) != ssize_t(block.size()))
            std::abort();
        if (::pwrite(fd, block.data(), block.size(), off_t(at + (8ull << 20))) !=
            ssize_t(block.size()))
            std::abort();
    }
    ::fsync(fd);
    ::close(fd);
    const double plain = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "Max size %llu -> %llu MB on a wrapped ring: %.1f ms (%u frames kept); copy of the whole ring %.1f ms; "
        "ratio %.2f\n",
        (unsigned long long)(kLimit >> 20), (unsigned long long)(larger >> 20), ours * 1e3, kept,
        plain * 1e3, ours / plain);
}

} // namespace

int main(int argc, char** argv) {
    const std::string base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the real folder name.
    std::string folder = base + "/recfiles-bench.XXXXXX";
    if (!::mkdtemp(folder.data())) return 1;
    recorder::CFramePool pool;
    // One buffer serves the whole program: the source of both write passes, then the target of the
    // random reads. kFrameDataSize must be at least 204,800, the largest size written from it.
    // pool is declared before frame so that it outlives it.
    if (!pool.Allocate(recorder::kFrameDataSize, 1)) return 1;
    recorder::CFramePtr frame = pool.Get();
    for (uint32_t i = 0; i < recorder::kFrameDataSize; ++i) frame->GetData()[i] = uint8_t(i * 13);
    std::printf("16 rings of %llu MB, %u frames each (5/30/200 KB round-robin), fsync included\n",
                (unsigned long long)(kLimit >> 20), kFramesPerFile);
    Figures bestOurs, bestPlain;
    for (int run = 0; run < 2; ++run) {
        Figures plain = writePlain(folder, frame->GetData());
        Figures ours = writeRecordings(folder, *frame);
        print("plain pwrite", plain);
        print("CDbtFile::WriteFrame", ours);
        // Both runs write the same number of bytes, so the shortest time is also the best
        // throughput.
        if (run == 0 || plain.seconds < bestPlain.seconds) bestPlain = plain;
        if (run == 0 || ours.seconds < bestOurs.seconds) bestOurs = ours;
    }
    // This divides throughputs, so above 1 means ours is faster; the ratios printed by randomReads
    // and limitChange divide times, where above 1 means slower.
    std::printf("throughput ratio ours/pwrite (best of 2): %.3f\n",
                (double(bestOurs.bytes) / bestOurs.seconds) /
                    (double(bestPlain.bytes) / bestPlain.seconds));
    std::vector<uint8_t> scratch(recorder::kFrameDataSize);
    randomReads(folder, *frame, scratch.data());
    // Goes last because it enlarges one of our rings and overwrites a plain one.
    limitChange(folder);
    std::error_code ignored;
    // The error_code overload does not throw, so a failed clean-up does not spoil a finished run.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
