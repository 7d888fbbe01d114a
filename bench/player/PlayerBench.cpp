// Paints and frames per second for each split on a zero-cost fake recording, the play
// thread's CPU per wall-clock second at paced 1X, and the whole player's CPU while a file is
// open and playback stopped by itself at its end (it must idle, well under 1 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include <playertest/PlayerTestSupport.h>

using namespace player;
using player_test::FormHarness;

namespace {

void chooseSplit(TKRMMainForm& form, int side) {
    for (int ch = 0; ch < 16; ++ch) form.ChannelTable[size_t(ch)].Status[2] = 0;
    switch (side) {
    case 1: form.ChannelClick(0); break;
    case 2: form.Division4Click(); break;
    case 3: form.Division9Click(); break;
    default: form.Division16Click(); break;
    }
}

void BM_FormPaint(benchmark::State& state) {
    FormHarness h;
    h.open();
    chooseSplit(*h.form, int(state.range(0)));
    for (auto _ : state) h.form->FormPaint();
    state.counters["paints/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormPaint)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// Unpaced (speed 5) passes of the loop with the clock's sleeps taking no time: decoding
// costs nothing, so this is the thread's own cost plus the repaints the cadence asks for.
void BM_PlayFrames(benchmark::State& state) {
    FormHarness h;
    auto& source = h.open();
    chooseSplit(*h.form, int(state.range(0)));
    source.Speed = 5;
    for (auto _ : state) h.form->Thread().RunCycle(std::stop_token());
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["paints"] = double(h.paints);
}
BENCHMARK(BM_PlayFrames)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// A source whose frames advance one recorded second every 25 frames.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class NoWindow final : public PlayThreadHost {
public:
    bool RequestRepaint(std::stop_token) override { return true; }
    void PlaybackStopped() override {}
    void FrameTimeChanged() override {}
    void ExportAppended() override {}
    void ExportFailed() override {}
};

class SecondsSource final : public CVImageData {
public:
    bool StepFrame(int, uint8_t*, int, int) override {
        ++frames;
        CurrentTime = {
            2024, 5, 0, 6, 7, uint16_t((frames / 25 / 60) % 60), uint16_t((frames / 25) % 60), 0};
        return true;
    }
    int frames = 0;
};

void BM_PacedPlayThreadCpu(benchmark::State& state) {
    for (auto _ : state) {
        PlayerState shared;
        shared.ActiveImageData.emplace<SecondsSource>();
        shared.ActiveImageData->Speed = 1;
        shared.FileOpen = 1;
        shared.Playing = 1;
        shared.PlayCommand = kCommandPlay;
        NoWindow host;
        SystemPlayClock clock;
        PlayThread thread(shared, host, clock);
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        thread.Start();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        thread.RequestStop();
        thread.Join();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.counters["cpu s per s"] = (cpuSeconds() - cpuBefore) / wall;
        state.counters["frames/s"] =
            double(static_cast<SecondsSource&>(*shared.ActiveImageData.get()).frames) / wall;
    }
}
BENCHMARK(BM_PacedPlayThreadCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// A recording of `length` frames, 25 to a recorded second, with nothing after them.
class EndingSource final : public CVImageData {
public:
    explicit EndingSource(int length) : length_(length) {
        FrameWidth = 720;
        FrameHeight = 480;
    }
    bool StepFrame(int count, uint8_t*, int, int) override {
        const int next = frame_ + count;
        if (next < 0 || next >= length_) return false;
        frame_ = next;
        CurrentTime = {
            2024, 5, 0, 6, 7, uint16_t(frame_ / 25 / 60 % 60), uint16_t(frame_ / 25 % 60), 0};
        FilePos = uint32_t(frame_) * 1000;
        return true;
    }
    bool SeekFirstFrame() override {
        frame_ = -1;
        return true;
    }
    bool SeekPosition(uint32_t offset) override {
        frame_ = int(offset / 1000) - 1;
        return true;
    }
    bool OpenInputFile() override {
        FileSize = uint32_t(length_) * 1000;
        return true;
    }
    bool ReadFileInfo() override {
        StartTimeFound = EndTimeFound = 1;
        return true;
    }

private:
    int length_;
    int frame_ = -1;
};

// The real thread, the real clock and the form's paints; the loop is served as a window
// would serve it. Playback runs off the end, rewinds, shows the first frame and stops; then
// the process's CPU is measured over three idle seconds.
void BM_StoppedAtTheEndIdleCpu(benchmark::State& state) {
    for (auto _ : state) {
        player_test::TempFolder folder;
        folder.touch("end.dvr");
        platform::FakeEventLoop loop;
        FormServices services;
        services.ExeFolder = folder.str();
        services.Factory = [](int, ::ActiveImageData& active, const FrameSourceContext&) {
            active.emplace<EndingSource>(50);
        };
        TKRMMainForm form(loop, std::move(services));
        int paints = 0;
        form.PaintRequested = [&] {
            ++paints;
            form.FormPaint();
        };
        form.FormCreate();
        form.SetImageBoxSize(640, 480);
        form.OpenRecording(folder.file("end.dvr"));
        form.ForwardClick(); // 4X: the end comes within a second
        loop.runUntil(
            [&] { return form.Playing.load() == 0 && form.PlayCommand.load() == kCommandNone; },
            20000);
        // Served as a window's loop serves it: asleep until something is posted.
        auto serve = [&](int milliseconds) {
            for (int waited = 0; waited < milliseconds; waited += 100) {
                loop.runPending();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        };
        serve(500);
        const int paintsBefore = paints;
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        serve(3000);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.counters["cpu %"] = 100.0 * (cpuSeconds() - cpuBefore) / wall;
        state.counters["paints/s"] = double(paints - paintsBefore) / wall;
        form.FormClose();
        form.FormDestroy();
    }
}
BENCHMARK(BM_StoppedAtTheEndIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
