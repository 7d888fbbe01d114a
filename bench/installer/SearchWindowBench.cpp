// A search of 4,096 answering devices applied to Fenwit's window: the time from the progress
// dialog's close until the window has taken every reply and is idle again (rows appended or
// refilled, the list laid out and painted), on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise. The exchange itself runs on the fake clock and is not counted. The same on
// the view's memory list shows what the window adds.
#include "installer/FenwitProgram.h"
#include "platform/QtEventLoop.h"
#include "platform/ScriptedFileChooser.h"

#include <installertest/ViewTestKit.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

using namespace installer;
using namespace installer::test;

namespace {

constexpr int kDevices = 4096;
using Clock = std::chrono::steady_clock;

// The fake exchange, noting when its dialog would have closed.
class TimedRunner : public ExchangeRunner {
public:
    explicit TimedRunner(FakeNetwork& net) : runner_(net) {}
    std::unique_ptr<CDeviceSocket> MakeDeviceSocket() override {
        return runner_.MakeDeviceSocket();
    }
    int RunNetComm(int operation, CDeviceSocket& socket, NetCommOwner& owner, void* list,
                   int* index) override {
        const int result = runner_.RunNetComm(operation, socket, owner, list, index);
        closed = Clock::now();
        return result;
    }
    Clock::time_point closed;

private:
    FakeExchangeRunner runner_;
};

void AddDevices(FakeNetwork& net) {
    for (const CServerProp& device : NumberedDevices(kDevices)) net.server.AddDevice({device});
}

// Arg 0: into an empty list (every reply appends a row); 1: into a list that shows them all
// (every reply finds and refills its row).
void BM_SearchIntoTheView(benchmark::State& state) {
    platform::FakeClipboard clipboard;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<ViewRig> rig(std::in_place, clipboard);
        AddDevices(rig->net);
        if (state.range(0) == 1) rig->view.OnSearch();
        state.ResumeTiming();
        rig->view.OnSearch();
        benchmark::DoNotOptimize(rig->list.GetItemCount());
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchIntoTheView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SearchIntoTheWindow(benchmark::State& state) {
    platform::QtEventLoop loop;
    platform::ScriptedMessageBox messages;
    platform::ScriptedFileChooser files;
    platform::FakeClipboard clipboard;
    platform::FakeUrlOpener urls;
    MemoryRecentFileStore recent;
    ScriptedViewDialogs dialogs;
    FakeNetwork net;
    AddDevices(net);
    TimedRunner exchanges(net);
    FenwitProgram program(
        loop, FenwitServices{&messages, &files, &clipboard, &urls, &recent, &exchanges, &dialogs});
    program.InitInstance({});
    QApplication::processEvents();
    for (auto _ : state) {
        if (state.range(0) == 0) {
            messages.setNextAnswer(platform::IDNO);
            program.GetApp().OnFileNew();
        }
        QApplication::processEvents();
        program.GetView().OnSearch();
        QApplication::processEvents(); // the coalesced enabling update, layout and paint
        state.SetIterationTime(
            std::chrono::duration<double>(Clock::now() - exchanges.closed).count());
    }
    state.counters["rows"] = program.GetMainFrame().List().GetItemCount();
}
BENCHMARK(BM_SearchIntoTheWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
