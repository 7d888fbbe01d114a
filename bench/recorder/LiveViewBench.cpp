// The live view under load: 16 cameras x 25 pictures/s of 720x576 JPEGs (about 60 KB) on
// 127.0.0.1 into 16 recording channels, every window decoding. Prints pictures recorded per
// second, lost pictures, the CPU of the UI thread and of the decode threads, and the RSS every
// 10 s; in the same run 16 curl receivers take the same streams as the CPU reference.
//
//   bench_live_view [seconds [picture.jpg]]   (default 60 s; the acceptance run is 600)
#include "recorder/CChannelController.h"
#include "recorder/ChannelSupervision.h"
#include "recorder/PlatformStreamSocket.h"
#include <jpegtest/JpegFixtures.h>
#include <recordertest/StreamingCamera.h>
#include <recordertest/TempDir.h>
#include "LiveBenchSupport.h"
#include "RecordedCount.h"
#include "platform/FakeEventLoop.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace recorder;
using bench::cameraPicture;
using bench::cpuSeconds;
using bench::recordedCount;
using bench::startCurl;
using bench::threadsCpuSeconds;
using bench::waitCurlCpuSeconds;

// Each camera serves the same picture at a fixed rate to two connections, the recorder's and
// curl's. The recorder's side runs on one event loop in this thread: the supervision starts the
// controllers, which write the ring files, while the windows decode on threads of their own. main
// samples memory every ten seconds until each channel has its pictures or time runs out, reads the
// CPU and the counters, and only then stops the channels. The cameras' logs and the ring files are
// compared last, and the exit status tells whether a picture was lost.
constexpr uint32_t kChannels = 16;
constexpr double kRate = 25.0;

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    // statm counts in pages, total size first and resident second, so both are read to reach the
    // second. With 4096-byte pages, 25600 resident pages are 100 MB.
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // Text that is not a number reads as 0 and is raised to 10, the length of one sampling step.
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 60;
    const uint32_t pictures = uint32_t(seconds * kRate);
    const std::string picture = cameraPicture(argc > 2 ? argv[2] : nullptr);

    // Two connections per camera: the recorder's and curl's.
    std::vector<std::unique_ptr<test::StreamingCamera>> cameras;
    for (uint32_t i = 0; i < kChannels; ++i)
        cameras.push_back(std::make_unique<test::StreamingCamera>(picture, pictures, kRate, 2));

    platform::FakeEventLoop loop;
    test::TempDir folder;
    ChannelTable table("kiwi");
    MessageListModel log;
    std::vector<std::unique_ptr<ChannelWindowModel>> windows;
    std::vector<std::unique_ptr<CChannelController>> controllers;
    // These arrays only borrow; the two vectors above own the windows and controllers.
    ChannelSupervision::Windows windowPointers{};
    ChannelSupervision::Controllers controllerPointers{};
    for (uint32_t i = 0; i < kChannels; ++i) {
        setFieldText(table[i].Host, "127.0.0.1");
        setFieldText(table[i].Port, std::to_string(cameras[i]->port()));
        setFieldText(table[i].FilePath, folder.file("chl" + std::to_string(i + 1) + ".dbt"));
        // At about 60 KB a picture, the default 1500 pictures per channel take some 90 MB and fit;
        // the 15000 of a 600 s run, about 900 MB, make the ring overwrite its oldest.
        table[i].MaxSizeMB = 300;
        windows.push_back(std::make_unique<ChannelWindowModel>(i));
        controllers.push_back(std::make_unique<CChannelController>(platformSocketFactory(loop)));
        windowPointers[i] = windows.back().get();
        controllerPointers[i] = controllers.back().get();
    }
    // Created after everything it is given, so it is destroyed before them.
    auto supervision =
        std::make_unique<ChannelSupervision>(loop, table, windowPointers, controllerPointers, log);
    for (uint32_t i = 0; i < kChannels; ++i) supervision->SetChannelRecording(i, true);

    // Both baselines come before the start, so the cost of connecting is counted too.
    const double decodeBefore = threadsCpuSeconds("decode ");
    const double uiBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    supervision->StartAllChannels();
    // curl connects second, so the recorder's connection is each camera's first.
    loop.runUntil([] { return false; }, 200);
    std::vector<pid_t> curls;
    // The 5 s on top let curl, which starts later, still take the whole stream.
    for (auto& camera : cameras) curls.push_back(startCurl(camera->port(), seconds + 5));

    std::vector<uint64_t> passed(kChannels, 0);
    std::vector<double> rss;
    const timespec start = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return t;
    }();
    auto elapsed = [&] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative and still comes out right: from 5.9 s to 7.1 s is 2
        // - 0.8 = 1.2 s.
        return double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) * 1e-9;
    };
    bool complete = false;
    // A channel that loses pictures never reaches its count, so the time limit is what ends the
    // loop then.
    while (!complete && elapsed() < seconds + 60) {
        loop.runUntil([] { return false; }, 10000);
        rss.push_back(residentMegabytes());
        std::printf("t=%5.0f s  RSS %.1f MB\n", elapsed(), rss.back());
        std::fflush(stdout);
        complete = true;
        for (uint32_t i = 0; i < kChannels; ++i) {
            passed[i] += controllers[i]->TakeFrameCount();
            complete = complete && passed[i] >= pictures;
        }
    }
    const double wall = elapsed();
    const double uiCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiBefore;
    // Must be read before the channels stop: a thread that has ended is no longer listed under
    // /proc/self/task, and its CPU would drop out of the sum.
    const double decodeCpu = threadsCpuSeconds("decode ") - decodeBefore;
    uint64_t decoded = 0, skipped = 0, failed = 0;
    for (uint32_t i = 0; i < kChannels; ++i) {
        decoded += windows[i]->GetDecodedCount();
        skipped += windows[i]->GetSkippedCount();
        failed += controllers[i]->GetFailedWriteCount();
    }
    supervision->StopAllChannels();

    const double curlCpu = waitCurlCpuSeconds(curls);
    uint64_t sent = 0, recorded = 0;
    for (uint32_t i = 0; i < kChannels; ++i) {
        // Connection 0 is the recorder's, because curl was started after it.
        sent += cameras[i]->sentLog(0).size();
        recorded += recordedCount(folder.file("chl" + std::to_string(i + 1) + ".dbt"));
    }
    cameras.clear();

    // A ring keeps at most its limit: the pictures that passed the writer are what counts.
    uint64_t stored = 0;
    for (uint64_t p : passed) stored += p;
    // Samples are 10 s apart, so rss[5] is the one at about 60 s. A run with six samples or fewer
    // has nothing after it, and the growth is taken from the first sample instead.
    const double growth = rss.size() > 6 ? rss.back() - rss[5] : rss.back() - rss.front();
    std::printf(
        "\n%u channels x %.0f pictures/s, 720x576 JPEG of %zu bytes, %d s on 127.0.0.1 (%.0f s wall)\n",
        kChannels, kRate, picture.size(), seconds, wall);
    std::printf(
        "pictures sent %llu, through the chain %llu, lost %lld, write failures %llu, in the rings now %llu\n",
        (unsigned long long)sent, (unsigned long long)stored, (long long)sent - (long long)stored,
        (unsigned long long)failed, (unsigned long long)recorded);
    std::printf("recorded %.1f pictures/s; decoded %llu (%.1f/s), skipped while busy %llu\n",
                double(stored) / wall, (unsigned long long)decoded, double(decoded) / wall,
                (unsigned long long)skipped);
    // 100 % is one full core, so the decode threads together can exceed it: 90 CPU seconds in 60 s
    // of wall time print as 150 %.
    std::printf(
        "CPU: UI thread %.1f %% of a core (%.0f us per picture), 16 decode threads %.1f %% (%.2f ms per "
        "decoded picture)\n",
        100 * uiCpu / wall, stored ? 1e6 * uiCpu / double(stored) : 0.0, 100 * decodeCpu / wall,
        decoded ? 1000 * decodeCpu / double(decoded) : 0.0);
    std::printf("curl x16 (reference, same streams): %.1f %% of a core\n", 100 * curlCpu / wall);
    if (curlCpu > 0)
        std::printf("CPU ours/curl: UI thread %.2f, UI and decode threads %.2f\n", uiCpu / curlCpu,
                    (uiCpu + decodeCpu) / curlCpu);
    std::printf("RSS: first %.1f MB, last %.1f MB, growth after the first minute %.2f MB\n",
                rss.front(), rss.back(), growth);
    // Pictures skipped by the decoders do not fail the run; only a difference between sent and
    // passed pictures or a failed write does.
    return sent == stored && failed == 0 ? 0 : 1;
}
