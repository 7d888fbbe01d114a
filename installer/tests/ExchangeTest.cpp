// The four exchanges on the fake clock, against fake video servers.
#include "installer/PropertySetExchange.h"
#include "installer/RowStepExchange.h"
#include "installer/SearchExchange.h"

#include <installertest/FakeNetwork.h>
#include <installertest/TestDevices.h>

#include <gtest/gtest.h>

using namespace installer;
using namespace installer::test;
using installer::tools::FakeBehaviour;
using installer::tools::FakeDevice;

namespace {

// Delays are in fake milliseconds and are chosen against the 2200 ms time-out: 1500 answers in
// time, 2500 does not.
FakeDevice Device(const std::string& mac, const std::string& ip,
                  FakeBehaviour behaviour = FakeBehaviour::Reply, int delayMs = 0) {
    FakeDevice d;
    d.values = MakeDevice(mac, ip);
    d.behaviour = behaviour;
    d.delayMs = delayMs;
    return d;
}

// Members are built in this order and destroyed in reverse: window points to net and socket takes
// its port from it, so net has to come first.
class ExchangeTest : public ::testing::Test {
protected:
    FakeNetwork net;
    FakeWindow window{&net};
    CDeviceSocket socket{net.MakePort()};
    CFenwitDoc doc;
    FakeRows rows;

    void SetUp() override { ASSERT_TRUE(socket.Create()); }

    // A search steps through no rows, hence the null index. Replies gather in the exchange during
    // the run and reach doc and rows through Apply, so that call has to follow the run.
    int RunSearch(SearchExchange& search, const std::function<void(int)>& beforeTick = {}) {
        NetCommEngine engine(kNetCommSearch, &socket, &search, search.GetList(), nullptr, window);
        const int ticks = RunOnFakeClock(engine, net, 1000, beforeTick);
        search.Apply(doc, rows);
        return ticks;
    }

    std::vector<int> ListAndCheck(const std::vector<CServerProp>& devices) {
        return test::ListAndCheck(doc, rows, devices);
    }

    // Old marks are cleared first, so rows.images afterwards tells about this run. The engine is
    // given pointers into the exchange, so the exchange is declared before it and outlives it.
    int RunRows(int operation, const std::vector<int>& checked,
                const std::function<void(int)>& beforeTick = {}) {
        RowStepExchange exchange(operation, doc, rows, checked);
        exchange.ClearRowMarks();
        NetCommEngine engine(operation, &socket, &exchange, exchange.GetList(), exchange.GetIndex(),
                             window);
        return RunOnFakeClock(engine, net, 1000, beforeTick);
    }

    int RunPropertySet(const CServerProp& values) {
        PropertySetExchange exchange(values);
        NetCommEngine engine(kNetCommSearch, &socket, &exchange, exchange.GetList(), nullptr,
                             window);
        return RunOnFakeClock(engine, net);
    }

    // The comparison adds 1 for a packet with the set opcode and 0 for any other, so queries do
    // not count.
    size_t SetsSent() const {
        size_t n = 0;
        for (const auto& p : net.sent) n += p[packet::kOpcode] == packet::kSet;
        return n;
    }
};

} // namespace

TEST_F(ExchangeTest, EmptySearchEndsAfterElevenTicksAndChangesNothing) {
    SearchExchange search;
    EXPECT_EQ(RunSearch(search), 11);
    EXPECT_EQ(window.result, kDialogOk);
    EXPECT_EQ(net.nowMs, 2700); // 2.2 s to the time-out and the 0.5 s pause
    EXPECT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(doc.GetCount(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(rows.macs.empty());
}

TEST_F(ExchangeTest, SearchRepliesAreAppliedAndMarkTheDocumentModified) {
    const FakeDevice a = Device("00-0c-29-00-00-01", "10.0.0.1");
    // With the query out at 0 ms, an answer at 1500 ms is inside the 2200 ms wait. The third
    // device's answer at 2500 ms falls into the closing 500 ms pause, before the clock reaches
    // 2700, and must still not be listed.
    FakeDevice b = Device("00-0c-29-00-00-02", "10.0.0.2", FakeBehaviour::Reply, 1500);
    b.broadcastReply = true;
    net.server.AddDevice(a);
    net.server.AddDevice(b);
    net.server.AddDevice(
        Device("00-0c-29-00-00-03", "10.0.0.3", FakeBehaviour::Reply, 2500)); // too late
    // a is listed already with the same values and a mark; still the document is modified.
    ListAndCheck({a.values});
    // Set by hand, so that the 0 expected for this row below shows that being found takes the mark
    // away.
    rows.images[0] = kRowImageMark;

    SearchExchange search;
    EXPECT_EQ(RunSearch(search), 11);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(rows.macs, (std::vector<std::string>{"00-0c-29-00-00-01", "00-0c-29-00-00-02"}));
    EXPECT_EQ(rows.images, (std::vector<int>{0, 0}));
    EXPECT_EQ(doc.GetCount(), 2u);
    EXPECT_TRUE(doc.Lookup("00-0c-29-00-00-02")->IsEqual(b.values));
}

TEST_F(ExchangeTest, SearchReplacesChangedValuesAndKeepsOneEntryPerMac) {
    // The MAC is the key: two replies make one collected entry, and the listed row takes the new
    // address instead of a second row being added.
    net.server.AddDevice(Device("00-0c-29-00-00-01", "10.0.0.9", FakeBehaviour::ReplyTwice));
    ListAndCheck({MakeDevice("00-0c-29-00-00-01", "10.0.0.1")});
    SearchExchange search;
    RunSearch(search);
    EXPECT_EQ(search.GetCollected().size(), 1u);
    EXPECT_EQ(rows.macs.size(), 1u);
    EXPECT_EQ(doc.Lookup("00-0c-29-00-00-01")->GetFieldText(kFieldIpAddress), "10.0.0.9");
}

TEST_F(ExchangeTest, SearchIgnoresJunkAndOtherSessions) {
    // Neither kind of reply may count as an error, which would end the run early with
    // kDialogCancel. The full 11 ticks and kDialogOk show that both were passed over.
    net.server.AddDevice(Device("00-0c-29-00-00-01", "10.0.0.1", FakeBehaviour::Junk));
    net.server.AddDevice(Device("00-0c-29-00-00-02", "10.0.0.2", FakeBehaviour::OtherSession));
    net.server.AddDevice(Device("00-0c-29-00-00-03", "10.0.0.3"));
    SearchExchange search;
    EXPECT_EQ(RunSearch(search), 11);
    EXPECT_EQ(window.result, kDialogOk);
    EXPECT_EQ(rows.macs, (std::vector<std::string>{"00-0c-29-00-00-03"}));
}

TEST_F(ExchangeTest, SearchCollectsAtMostItsCap) {
    for (int i = 0; i < 5; ++i)
        net.server.AddDevice(Device("00-0c-29-00-00-0" + std::to_string(i), "10.0.0.1"));
    SearchExchange search(3);
    RunSearch(search);
    EXPECT_EQ(search.GetCollected().size(), 3u);
    // Five devices with different MACs against a cap of 3: three are kept and the other two are
    // still counted.
    EXPECT_EQ(search.GetLeftOut(), 2u);
    EXPECT_EQ(doc.GetCount(), 3u);
}

TEST_F(ExchangeTest, StopDuringSearchKeepsWhatWasCollected) {
    net.server.AddDevice(Device("00-0c-29-00-00-01", "10.0.0.1", FakeBehaviour::Reply, 300));
    net.server.AddDevice(Device("00-0c-29-00-00-02", "10.0.0.2", FakeBehaviour::Reply, 1900));
    SearchExchange search;
    NetCommEngine* running = nullptr;
    NetCommEngine engine(kNetCommSearch, &socket, &search, search.GetList(), nullptr, window);
    running = &engine;
    // At 200 ms a tick, tick 5 comes about 1 s in, after the reply at 300 ms and before the one
    // due at 1900 ms.
    RunOnFakeClock(engine, net, 1000, [&](int tick) {
        if (tick == 5) running->OnCancel();
    });
    // Apply is called after a cancelled search too, and what was collected still modifies the
    // document.
    search.Apply(doc, rows);
    EXPECT_EQ(window.result, kDialogCancel);
    EXPECT_EQ(rows.macs, (std::vector<std::string>{"00-0c-29-00-00-01"}));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ExchangeTest, ErrorReplyEndsSearchAtOnceButKeepsEarlierReplies) {
    net.server.AddDevice(Device("00-0c-29-00-00-01", "10.0.0.1", FakeBehaviour::Reply, 100));
    net.server.AddDevice(Device("00-0c-29-00-00-02", "10.0.0.2", FakeBehaviour::ErrorReply, 500));
    SearchExchange search;
    // Ticks come at 200 and 400 ms and the error at 500 ms, so the run ends before a third tick.
    // The reply from 100 ms is already collected and survives the cancel.
    EXPECT_EQ(RunSearch(search), 2);
    EXPECT_EQ(window.result, kDialogCancel);
    EXPECT_EQ(rows.macs.size(), 1u);
}

TEST_F(ExchangeTest, SynchronizeMarksTheSilentRowAndGoesOn) {
    const CServerProp first = MakeDevice("00-0c-29-00-00-01", "10.0.0.1");
    const CServerProp second = MakeDevice("00-0c-29-00-00-02", "10.0.0.2");
    const CServerProp third = MakeDevice("00-0c-29-00-00-03", "10.0.0.3");
    for (const auto& v : {first, second, third})
        net.server.AddDevice(Device(v.MacText(), "192.168.9.9"));
    net.server.Find(second.MacText())->behaviour = FakeBehaviour::Silent;
    const auto checked = ListAndCheck({first, second, third});
    // All rows start marked, so the zeros expected below show marks being cleared and not merely
    // never set.
    rows.images = {1, 1, 1};

    const int ticks = RunRows(kNetCommSynchronize, checked);
    EXPECT_EQ(ticks, 11); // only the silent row waits for its time-out
    EXPECT_EQ(window.result, kDialogOk);
    EXPECT_EQ(rows.images, (std::vector<int>{0, 1, 0}));
    // The silent device is sent its set like the others but does not apply it, hence 3 sent and 2
    // applied.
    EXPECT_EQ(SetsSent(), 3u);
    EXPECT_EQ(net.server.SetsApplied(), 2u);
    EXPECT_TRUE(net.server.Find(first.MacText())->values.IsEqual(first));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ExchangeTest, SynchronizeErrorReplyEndsTheRunAndMarksTheRest) {
    const auto devices = {MakeDevice("00-0c-29-00-00-01", "10.0.0.1"),
                          MakeDevice("00-0c-29-00-00-02", "10.0.0.2"),
                          MakeDevice("00-0c-29-00-00-03", "10.0.0.3")};
    for (const auto& v : devices) net.server.AddDevice(Device(v.MacText(), v.GetFieldText(1)));
    net.server.Find("00-0c-29-00-00-02")->behaviour = FakeBehaviour::ErrorReply;
    RunRows(kNetCommSynchronize, ListAndCheck(devices));
    EXPECT_EQ(window.result, kDialogCancel);
    // The second row is marked for its error and the third because it was never reached, as the
    // two sets sent confirm. Silence costs a single row, an error reply the rest of the run.
    EXPECT_EQ(rows.images, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(SetsSent(), 2u);
}

TEST_F(ExchangeTest, LateAndDuplicateRepliesDoNotAnswerForAnotherRow) {
    const auto devices = {
        MakeDevice("00-0c-29-00-00-01", "10.0.0.1"), MakeDevice("00-0c-29-00-00-02", "10.0.0.2"),
        MakeDevice("00-0c-29-00-00-03", "10.0.0.3"), MakeDevice("00-0c-29-00-00-04", "10.0.0.4")};
    for (const auto& v : devices) net.server.AddDevice(Device(v.MacText(), v.GetFieldText(1)));
    net.server.Find("00-0c-29-00-00-01")->delayMs = 2500; // answers during row 2's step
    net.server.Find("00-0c-29-00-00-02")->behaviour = FakeBehaviour::Silent;
    net.server.Find("00-0c-29-00-00-03")->behaviour = FakeBehaviour::ReplyTwice;
    net.server.Find("00-0c-29-00-00-04")->behaviour = FakeBehaviour::Silent;
    RunRows(kNetCommSynchronize, ListAndCheck(devices));
    // The first row times out at 2200 ms, so its answer at 2500 ms arrives while the second row
    // waits, and taking it would leave that row unmarked. In the same way the third row's second
    // reply must not answer for the silent fourth.
    EXPECT_EQ(rows.images, (std::vector<int>{1, 1, 0, 1}));
}

TEST_F(ExchangeTest, SynchronizeNeverSetsEveryDeviceAndToleratesRowsWithoutValues) {
    // The all-ff MAC addresses every device at once, so a set sent to it would give them all the
    // same address. Its row is marked without a packet and the run goes on.
    CServerProp everyDevice = MakeDevice("ff-ff-ff-ff-ff-ff", "10.0.0.1");
    const CServerProp good = MakeDevice("00-0c-29-00-00-02", "10.0.0.2");
    net.server.AddDevice(Device(good.MacText(), "10.0.0.2"));
    auto checked = ListAndCheck({everyDevice, good});
    checked.push_back(
        rows.AppendRow(MakeDevice("00-0c-29-00-00-09", "10.0.0.9"))); // no document entry
    RunRows(kNetCommSynchronize, checked);
    EXPECT_EQ(rows.images, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(SetsSent(), 1u);
    EXPECT_EQ(doc.GetCount(), 2u); // the row for every device stays listed
    EXPECT_EQ(window.result, kDialogOk);
}

TEST_F(ExchangeTest, StopDuringSynchronizeMarksCurrentAndUnreachedRows) {
    const auto devices = {MakeDevice("00-0c-29-00-00-01", "10.0.0.1"),
                          MakeDevice("00-0c-29-00-00-02", "10.0.0.2"),
                          MakeDevice("00-0c-29-00-00-03", "10.0.0.3")};
    for (const auto& v : devices)
        net.server.AddDevice(Device(v.MacText(), v.GetFieldText(1), FakeBehaviour::Silent));
    net.server.Find("00-0c-29-00-00-01")->behaviour = FakeBehaviour::Reply;
    const auto checked = ListAndCheck(devices);
    RowStepExchange exchange(kNetCommSynchronize, doc, rows, checked);
    NetCommEngine engine(kNetCommSynchronize, &socket, &exchange, exchange.GetList(),
                         exchange.GetIndex(), window);
    // The first row is answered before any tick, so at tick 3 the silent second row, index 1, is
    // being waited for. It is marked along with the third, which was never started.
    RunOnFakeClock(engine, net, 1000, [&](int tick) {
        if (tick == 3) engine.OnCancel();
    });
    EXPECT_EQ(window.result, kDialogCancel);
    EXPECT_EQ(*exchange.GetIndex(), 1);
    EXPECT_EQ(rows.images, (std::vector<int>{0, 1, 1}));
}

TEST_F(ExchangeTest, CompareMarksChangedAndSilentDevices) {
    const auto devices = {MakeDevice("00-0c-29-00-00-01", "10.0.0.1"),
                          MakeDevice("00-0c-29-00-00-02", "10.0.0.2"),
                          MakeDevice("00-0c-29-00-00-03", "10.0.0.3")};
    for (const auto& v : devices) {
        FakeDevice d;
        d.values = v;
        net.server.AddDevice(d);
    }
    // The device holds its own copy of the values, so its gateway now differs from the one listed
    // from devices below.
    net.server.Find("00-0c-29-00-00-02")->values.SetFieldText(kFieldGateway, "10.0.0.254");
    net.server.Find("00-0c-29-00-00-03")->behaviour = FakeBehaviour::Silent;
    RunRows(kNetCommCompare, ListAndCheck(devices));
    EXPECT_EQ(window.result, kDialogOk);
    EXPECT_EQ(rows.images, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(SetsSent(), 0u);
    // One query for each row and no set: compare reads the devices without changing them.
    EXPECT_EQ(net.sent.size(), 3u);
}

TEST_F(ExchangeTest, PropertySetSucceedsOnlyWithTheValuesSent) {
    struct Case {
        const char* name;
        FakeBehaviour behaviour;
        bool appliesSets;
        int result;
        int ticks;
    };
    // A reply at 100 ms comes before the first tick at 200 ms, so an equal or an error reply gives
    // 0 ticks. A reply with other values does not end the run, which goes on to the time-out as
    // with a silent device, 11 ticks.
    const Case cases[] = {
        {"equal reply", FakeBehaviour::Reply, true, kDialogOk, 0},
        {"different reply", FakeBehaviour::Reply, false, kDialogCancel, 11},
        {"error reply", FakeBehaviour::ErrorReply, true, kDialogCancel, 0},
        {"silent", FakeBehaviour::Silent, true, kDialogCancel, 11},
    };
    for (const Case& c : cases) {
        FakeNetwork n;
        FakeWindow w(&n);
        CDeviceSocket s(n.MakePort());
        ASSERT_TRUE(s.Create());
        FakeDevice device = Device("00-0c-29-00-00-01", "10.0.0.1", c.behaviour, 100);
        device.appliesSets = c.appliesSets;
        n.server.AddDevice(device);
        const CServerProp wanted = MakeDevice("00-0c-29-00-00-01", "192.168.0.50");
        PropertySetExchange exchange(wanted);
        NetCommEngine engine(kNetCommSearch, &s, &exchange, exchange.GetList(), nullptr, w);
        EXPECT_EQ(RunOnFakeClock(engine, n), c.ticks) << c.name;
        EXPECT_EQ(w.result, c.result) << c.name;
    }
}

TEST_F(ExchangeTest, PropertySetForEveryDeviceIsNotSent) {
    net.server.AddDevice(Device("00-0c-29-00-00-01", "10.0.0.1"));
    // Nothing is sent, yet the run does not end at once: it takes the usual 11 ticks to the
    // time-out and then cancels.
    EXPECT_EQ(RunPropertySet(MakeDevice("ff-ff-ff-ff-ff-ff", "10.0.0.5")), 11);
    EXPECT_EQ(window.result, kDialogCancel);
    EXPECT_TRUE(net.sent.empty());
}
