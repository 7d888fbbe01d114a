// 16 channels x 25 pictures/s of 720x576 JPEGs from tools/fake_camera.py on 127.0.0.1: the
// pictures per second through our chain and the UI-thread CPU per picture, against 16 curl
// receivers of the same streams in the same run.
#include "recorder/CEventSink.h"
#include "recorder/CNetSource.h"
#include "recorder/ChannelTable.h"
#include "recorder/PlatformStreamSocket.h"
#include "platform/FakeEventLoop.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A child process serves the camera streams, and two receivers take them in turn, so neither slows
// the other: first the recorder's sources, driven by one event loop on this thread, then one curl
// process per channel. Both yield a Result in the same units, which lets main print the ratio of
// CPU per picture. The cameras must be serving before the first receiver connects and are stopped
// only after the second has ended.
constexpr int kChannels = 16;
constexpr int kSeconds = 5;
constexpr int kPictureBytes = 50000;

class CountingStage : public recorder::CFrameStage {
public:
    void Push(recorder::CFramePtr frame) override {
        ++pictures;
        bytes += frame->GetLength();
    }
    long pictures = 0;
    long bytes = 0;
};

// Covers the calling thread only, so work done on other threads stays out of the figure. Only the
// difference of two readings means anything.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Gives the child's pid, or -1 if fork fails. A failed execvp shows only as exit status 127, since
// the parent has already gone on.
pid_t spawn(const std::vector<std::string>& arguments, int stdoutFd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execvp finds the end of the list by this null.
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Starts the fake cameras and waits for their "serving" line.
pid_t startCameras(int basePort) {
    int output[2];
    if (pipe(output) != 0) return -1;
    pid_t pid =
        spawn({"python3", std::string(SUITE_SOURCE_DIR) + "/tools/fake_camera.py", "--port",
               std::to_string(basePort), "--channels", std::to_string(kChannels), "--rate", "25",
               "--size", std::to_string(kPictureBytes), "--width", "720", "--height", "576"},
              output[1]);
    // With the parent's write end closed, the read below returns 0 if the child dies before
    // printing; otherwise it would block for good.
    close(output[1]);
    char line[256] = {};
    ssize_t got = read(output[0], line, sizeof line - 1);
    close(output[0]);
    return got > 0 ? pid : -1;
}

struct Result {
    double picturesPerSecond;
    double cpuMicrosecondsPerPicture;
};

Result runOurs(int basePort) {
    platform::FakeEventLoop loop;
    recorder::ChannelTable table("kiwi");
    std::vector<std::unique_ptr<CountingStage>> stages;
    std::vector<std::unique_ptr<recorder::CEventSink>> sinks;
    // The sources are given raw pointers to the stages and sinks, so they are declared last and
    // destroyed first.
    std::vector<std::unique_ptr<recorder::CNetSource>> sources;
    for (int c = 0; c < kChannels; ++c) {
        recorder::setFieldText(table[c].Host, "127.0.0.1");
        recorder::setFieldText(table[c].Port, std::to_string(basePort + c));
        stages.push_back(std::make_unique<CountingStage>());
        sinks.push_back(std::make_unique<recorder::CEventSink>());
        sources.push_back(
            std::make_unique<recorder::CNetSource>(recorder::platformSocketFactory(loop)));
        sources.back()->SetNext(stages.back().get());
        if (!sources.back()->Init(&table[c]) || !sources.back()->Open(sinks.back().get()))
            return {0, 0};
    }
    double cpuBefore = threadCpuSeconds();
    // The condition is never true, so the loop runs for the full 5000 ms.
    loop.runUntil([] { return false; }, kSeconds * 1000);
    double cpu = threadCpuSeconds() - cpuBefore;
    long pictures = 0;
    for (auto& stage : stages) pictures += stage->pictures;
    for (auto& source : sources) source->Close();
    // Without loss 16 x 25 x 5 = 2000 pictures arrive, 400 per second; 0.1 s of CPU would then be
    // 50 us each.
    return {double(pictures) / kSeconds, pictures ? cpu * 1e6 / double(pictures) : 0};
}

Result runCurl(int basePort) {
    std::vector<pid_t> receivers;
    for (int c = 0; c < kChannels; ++c)
        receivers.push_back(spawn(
            {"curl", "-s", "-u", "root:kiwi", "--max-time", std::to_string(kSeconds), "-o",
             "/dev/null",
             "http://127.0.0.1:" + std::to_string(basePort + c) + "/getimage?camera=1&fmt=sif"}));
    double cpu = 0;
    // The receivers already run side by side, so the order of waiting does not matter: one that
    // ended early keeps its usage until it is reaped.
    for (pid_t pid : receivers) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
    // The cameras send 25 pictures/s per channel; curl has no notion of pictures.
    double pictures = 25.0 * kChannels * kSeconds;
    return {pictures / kSeconds, cpu * 1e6 / pictures};
}

} // namespace

int main() {
    // A write to a connection the other end has closed then fails with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // The pid picks a block of 16 ports: 12345 gives 30000 + 345 x 16 = 35520, up to 35535. The
    // highest port possible is 45999.
    int basePort = 30000 + int(getpid() % 1000) * 16;
    pid_t cameras = startCameras(basePort);
    if (cameras < 0) {
        std::fprintf(stderr, "fake cameras did not start\n");
        return 1;
    }
    Result ours = runOurs(basePort);
    Result curl = runCurl(basePort);
    kill(cameras, SIGTERM);
    waitpid(cameras, nullptr, 0);
    std::printf("16 channels x 25 pictures/s, 720x576 JPEG of %d bytes, %d s on 127.0.0.1\n",
                kPictureBytes, kSeconds);
    std::printf("ours: %.1f pictures/s through the chain, %.1f us UI-thread CPU per picture\n",
                ours.picturesPerSecond, ours.cpuMicrosecondsPerPicture);
    std::printf("curl x16 (reference): %.1f pictures/s sent, %.1f us CPU per picture\n",
                curl.picturesPerSecond, curl.cpuMicrosecondsPerPicture);
    if (curl.cpuMicrosecondsPerPicture > 0)
        std::printf("CPU per picture ours/curl: %.2f\n",
                    ours.cpuMicrosecondsPerPicture / curl.cpuMicrosecondsPerPicture);
    return 0;
}
