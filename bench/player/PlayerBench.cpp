// Paints and frames per second for each split on a zero-cost fake recording, and the play
// thread's CPU per wall-clock second at paced 1X (it sleeps between recorded seconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "PlayerTestSupport.h"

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
    state.counters["paints/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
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
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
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
};

class SecondsSource final : public CVImageData {
public:
    bool StepFrame(int, uint8_t*, int, int) override {
        ++frames;
        CurrentTime = {2024, 5, 0, 6, 7, uint16_t((frames / 25 / 60) % 60), uint16_t((frames / 25) % 60), 0};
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

} // namespace

BENCHMARK_MAIN();
