// Exchanges over real UDP sockets on 127.0.0.1 with ports the test picks; the pacing clock is
// the fake loop's, so the runs are quick.
#include "installer/RowStepExchange.h"
#include "installer/SearchExchange.h"
#include "installer/UdpDatagramPort.h"
#include "installer_tools/FakeServerOptions.h"
#include "installer_tools/FakeVideoServer.h"

#include <installertest/FakeNetwork.h>
#include "LoopWindow.h"
#include <installertest/ReceiveBuffer.h>
#include <installertest/TestDevices.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace installer;
using namespace installer::test;
using installer::tools::FakeBehaviour;
using installer::tools::FakeDevice;
using installer::tools::FakeVideoServer;

namespace {

const uint32_t kLoopback = IpFromOctets({127, 0, 0, 1});

class UdpExchangeTest : public ::testing::Test {
protected:
    platform::FakeEventLoop loop;
    tools::FakeVideoServerLogic devices;
    FakeVideoServer server{loop, devices};
    std::unique_ptr<CDeviceSocket> socket;
    CFenwitDoc doc;
    FakeRows rows;
    LoopWindow window{loop};
    UdpDatagramPort* udp = nullptr;

    void SetUp() override {
        ASSERT_TRUE(server.Start(0));
        auto port = std::make_unique<UdpDatagramPort>(loop);
        udp = port.get();
        socket = std::make_unique<CDeviceSocket>(
            std::move(port), DeviceSocketEndpoints{0, kLoopback, server.Port()});
        ASSERT_TRUE(socket->Create());
        server.SetBroadcastTarget(kLoopback, udp->LocalPort());
    }

    void Add(const CServerProp& values, FakeBehaviour behaviour = FakeBehaviour::Reply,
             int delayMs = 0, bool broadcastReply = false) {
        FakeDevice d;
        d.values = values;
        d.behaviour = behaviour;
        d.delayMs = delayMs;
        d.broadcastReply = broadcastReply;
        devices.AddDevice(d);
    }

    std::vector<int> ListAndCheck(const std::vector<CServerProp>& list) {
        return test::ListAndCheck(doc, rows, list);
    }

    int RunRows(int operation, const std::vector<int>& checked) {
        RowStepExchange exchange(operation, doc, rows, checked);
        exchange.ClearRowMarks();
        NetCommEngine engine(operation, socket.get(), &exchange, exchange.GetList(),
                             exchange.GetIndex(), window);
        EXPECT_TRUE(RunOnLoop(engine, window, loop));
        return window.result;
    }
};

} // namespace

TEST_F(UdpExchangeTest, SearchFindsTheAnsweringServers) {
    Add(MakeDevice("00-0c-29-00-00-01", "10.0.0.1"), FakeBehaviour::Reply, 300);
    Add(MakeDevice("00-0c-29-00-00-02", "10.0.0.2"), FakeBehaviour::ReplyTwice, 0, true);
    Add(MakeDevice("00-0c-29-00-00-03", "10.0.0.3"), FakeBehaviour::Silent);
    Add(MakeDevice("00-0c-29-00-00-04", "10.0.0.4"), FakeBehaviour::Junk);
    Add(MakeDevice("00-0c-29-00-00-05", "10.0.0.5"), FakeBehaviour::OtherSession);
    SearchExchange search;
    NetCommEngine engine(kNetCommSearch, socket.get(), &search, search.GetList(), nullptr, window);
    ASSERT_TRUE(RunOnLoop(engine, window, loop));
    EXPECT_EQ(window.result, kDialogOk);
    search.Apply(doc, rows);
    // In arrival order: the second server answers at once, the first after 300 ms.
    EXPECT_EQ(rows.macs, (std::vector<std::string>{"00-0c-29-00-00-02", "00-0c-29-00-00-01"}));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(UdpExchangeTest, SynchronizeWritesEditedAddressesAndMarksTheSilentServer) {
    Add(MakeDevice("00-0c-29-00-00-01", "10.0.0.1"));
    Add(MakeDevice("00-0c-29-00-00-02", "10.0.0.2"), FakeBehaviour::Silent);
    Add(MakeDevice("00-0c-29-00-00-03", "10.0.0.3"), FakeBehaviour::Reply, 150);
    const auto checked =
        ListAndCheck({MakeDevice("00-0c-29-00-00-01", "192.168.5.1"),
                      MakeDevice("00-0c-29-00-00-02", "192.168.5.2"),
                      MakeDevice("00-0c-29-00-00-03", "192.168.5.3", "255.255.0.0")});
    EXPECT_EQ(RunRows(kNetCommSynchronize, checked), kDialogOk);
    EXPECT_EQ(rows.images, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(devices.Find("00-0c-29-00-00-01")->values.GetFieldText(kFieldIpAddress),
              "192.168.5.1");
    EXPECT_EQ(devices.Find("00-0c-29-00-00-03")->values.GetFieldText(kFieldSubnetMask),
              "255.255.0.0");
    EXPECT_EQ(devices.Find("00-0c-29-00-00-02")->values.GetFieldText(kFieldIpAddress), "10.0.0.2");
}

TEST_F(UdpExchangeTest, CompareMarksAChangedServer) {
    const CServerProp same = MakeDevice("00-0c-29-00-00-01", "10.0.0.1");
    const CServerProp listed = MakeDevice("00-0c-29-00-00-02", "10.0.0.2");
    Add(same);
    Add(MakeDevice("00-0c-29-00-00-02", "10.0.0.2", "255.255.255.0", "10.0.0.254"));
    EXPECT_EQ(RunRows(kNetCommCompare, ListAndCheck({same, listed})), kDialogOk);
    EXPECT_EQ(rows.images, (std::vector<int>{0, 1}));
}

// As many servers as the granted receive buffer surely holds answer one query at once, every
// answer sent before the installer reads any: one read notification takes them all. Sized so,
// the small buffer an ordinary user is granted (twice net.core.rmem_max) drops none. The bound
// per notification is tested on the fake port, where no buffer decides the result
// (DeviceSocketTest), and the burst of 500 in NamespaceExchange.
TEST_F(UdpExchangeTest, OneReadNotificationTakesTheWaitingBurst) {
    struct Sink : CDeviceSocketSink {
        std::vector<std::string> macs;
        int errors = 0;
        void OnSocketError(const std::string&) override { ++errors; }
        void OnSocketReply(const CServerProp& prop) override { macs.push_back(prop.MacText()); }
    } sink;
    const size_t burst = std::min(CDeviceSocket::kMostDatagramsPerReceive,
                                  RepliesTheBufferHolds(udp->ReceiveBufferSize()));
    ASSERT_GE(burst, 16u) << "receive buffer " << udp->ReceiveBufferSize() << " bytes";
    for (size_t i = 1; i <= burst; ++i) Add(tools::FakeServerDevice(int(i)));
    ASSERT_TRUE(socket->QueryAll(&sink));
    ASSERT_TRUE(loop.pollOnce(1000)); // the servers' read notification: every answer goes out
    ASSERT_EQ(devices.PacketsSeen(), 1u);
    ASSERT_TRUE(loop.pollOnce(1000)); // the installer's
    EXPECT_EQ(sink.macs.size(), burst);
    EXPECT_EQ(sink.errors, 0);
    EXPECT_EQ(sink.macs.back(), tools::FakeServerDevice(int(burst)).MacText());
}
