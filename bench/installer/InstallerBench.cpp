// The installer's bulk paths with 5,000 devices: applying search replies to a document and a
// list whose row lookup is linear (the view's own, indexed one is in bench_installer_window), and
// saving and loading a ".fwp" file.
// No reference implementation exists for these formats; the figures stand alone.
#include "installer/FwpArchive.h"
#include "installer/SearchExchange.h"

#include <installertest/FakeNetwork.h>

#include <benchmark/benchmark.h>

using namespace installer;

namespace {

constexpr int kDevices = 5000;

// Splits i over two bytes so that every device has its own MAC and address. Device 4999 is 0x1387:
// its MAC ends in 13:87 and its address is 10.0.19.135. Values above 65535 would repeat.
CServerProp Device(int i) {
    CServerProp p;
    p.mac = {0x00, 0x0c, 0x29, 0x00, uint8_t(i >> 8), uint8_t(i)};
    p.addresses = {IpFromOctets({10, 0, uint8_t(i >> 8), uint8_t(i)}),
                   IpFromOctets({255, 255, 0, 0}),
                   IpFromOctets({10, 0, 0, 1}),
                   0,
                   0,
                   0};
    p.httpPort = 80;
    return p;
}

// Delivers replies as the dialog would, without a socket or a clock.
class NoDialog : public NetCommControl {
public:
    void StartTimer(int) override {}
    // The send methods report success although nothing goes out; the replies come from the
    // benchmark's own loop.
    bool SendQueryAll() override { return true; }
    bool SendQuery(const std::string&) override { return true; }
    bool SendSet(const CServerProp&) override { return true; }
    void SetProgressPos(int) override {}
    void Finish() override {}
    void Abort() override {}
};

// Keys are the MAC texts, which differ for every i below kDevices, so no entry displaces another.
DeviceMap Map() {
    DeviceMap map;
    for (int i = 0; i < kDevices; ++i) map.emplace(Device(i).MacText(), Device(i));
    return map;
}

void BM_ApplySearchReplies(benchmark::State& state) {
    // Built once outside the timed loop and left unchanged, so the event can point straight at its
    // elements.
    std::vector<CServerProp> replies;
    for (int i = 0; i < kDevices; ++i) replies.push_back(Device(i));
    for (auto _ : state) {
        // The search, document and rows are new in each pass, so every reply meets an empty start
        // state. Their construction and destruction are timed too.
        SearchExchange search(kDevices);
        NoDialog dialog;
        NetCommEvent event;
        event.event = kNetCommReply;
        for (const CServerProp& reply : replies) {
            event.object = &reply;
            search.OnNetCommEvent(dialog, event);
        }
        CFenwitDoc doc;
        test::FakeRows rows;
        search.Apply(doc, rows);
        benchmark::DoNotOptimize(rows.macs.size());
    }
    // Counts devices rather than passes, so the reported rate is devices per second.
    state.SetItemsProcessed(state.iterations() * kDevices);
}
BENCHMARK(BM_ApplySearchReplies)->Unit(benchmark::kMillisecond);

void BM_SaveFwp(benchmark::State& state) {
    const DeviceMap map = Map();
    // The map is built beforehand; only storing it is timed. DoNotOptimize keeps the unused result
    // from being optimised away.
    for (auto _ : state) benchmark::DoNotOptimize(StoreDeviceMap(map));
    state.SetItemsProcessed(state.iterations() * kDevices);
}
BENCHMARK(BM_SaveFwp)->Unit(benchmark::kMillisecond);

void BM_LoadFwp(benchmark::State& state) {
    const std::vector<uint8_t> bytes = StoreDeviceMap(Map());
    for (auto _ : state) {
        // A fresh map per pass keeps entries of the previous load out of this one; destroying it
        // is part of the measured time.
        DeviceMap map;
        std::string error;
        benchmark::DoNotOptimize(LoadDeviceMap(bytes, map, error));
    }
    state.SetItemsProcessed(state.iterations() * kDevices);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadFwp)->Unit(benchmark::kMillisecond);

void BM_SaveFwpToDisk(benchmark::State& state) {
    CFenwitDoc doc;
    for (int i = 0; i < kDevices; ++i) doc.AddOrReplace(Device(i), false);
    // The process id keeps two benchmark runs at the same time from writing to the same file.
    const std::string path = "/tmp/bench_installer_" + std::to_string(::getpid()) + ".fwp";
    std::string error;
    // Unlike BM_SaveFwp this goes through the document and the file system. Every pass uses the
    // same path, and the file is removed only after the loop.
    for (auto _ : state) benchmark::DoNotOptimize(doc.OnSaveDocument(path, error));
    ::unlink(path.c_str());
}
BENCHMARK(BM_SaveFwpToDisk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
