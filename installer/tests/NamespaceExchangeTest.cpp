// The device protocol on its real ports and the limited broadcast, tried only inside a network
// namespace this test makes (NetworkNamespace.h).
#include "installer/RowStepExchange.h"
#include "installer/SearchExchange.h"
#include "installer/UdpDatagramPort.h"
#include "installer_tools/FakeServerOptions.h"
#include "installer_tools/FakeVideoServer.h"
#include "platform/DatagramSocket.h"

#include <installertest/FakeNetwork.h>
#include "LoopWindow.h"
#include <installertest/NetworkNamespace.h>
#include <installertest/ReceiveBuffer.h>
#include <installertest/TestDevices.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>

using namespace installer;
using namespace installer::test;
using installer::tools::FakeDevice;
using installer::tools::FakeVideoServer;

namespace {

// What a scenario returns: 0 for a pass, otherwise the step at which it stopped, counted up from
// kFirstScenarioFailure.
enum ChildResult {
    kPassed = 0,
    kServerFailed = kFirstScenarioFailure,
    kCreateFailed,
    kSecondCreateWorked,
    kSearchFailed,
    kCompareFailed,
    kBurstNotWhole,
};

FakeDevice Device(const std::string& mac, const std::string& ip, bool broadcastReply) {
    FakeDevice d;
    d.values = MakeDevice(mac, ip);
    d.broadcastReply = broadcastReply;
    return d;
}

// Searches with real sockets, then compares the rows that the search listed. The server has to be
// listening before the engine starts, since the query would otherwise find nobody. The first step
// that goes wrong decides the returned code.
int Scenario() {
    platform::FakeEventLoop loop;
    tools::FakeVideoServerLogic devices;
    devices.AddDevice(Device("00-0c-29-00-00-01", "10.0.0.1", false));
    devices.AddDevice(Device("00-0c-29-00-00-02", "10.0.0.2", true)); // answers to port 58798
    FakeVideoServer server(loop, devices);
    if (!server.Start(kDeviceDestinationPort)) return kServerFailed;

    CDeviceSocket socket(std::make_unique<UdpDatagramPort>(loop));
    if (!socket.Create()) return kCreateFailed;
    // While the first socket holds the port, a second Create has to fail; two sockets sharing it
    // could not both count on getting the replies.
    CDeviceSocket second(std::make_unique<UdpDatagramPort>(loop));
    if (second.Create()) return kSecondCreateWorked;

    CFenwitDoc doc;
    FakeRows rows;
    LoopWindow window(loop);
    SearchExchange search;
    NetCommEngine engine(kNetCommSearch, &socket, &search, search.GetList(), nullptr, window);
    if (!RunOnLoop(engine, window, loop) || window.result != kDialogOk) return kSearchFailed;
    search.Apply(doc, rows);
    if (rows.macs != std::vector<std::string>{"00-0c-29-00-00-01", "00-0c-29-00-00-02"})
        return kSearchFailed;

    // The document already holds the old gateway from the search, so the compare must mark this
    // device's row and leave the other unmarked.
    devices.Find("00-0c-29-00-00-02")->values.SetFieldText(kFieldGateway, "10.0.0.254");
    RowStepExchange compare(kNetCommCompare, doc, rows, {0, 1});
    NetCommEngine comparing(kNetCommCompare, &socket, &compare, compare.GetList(),
                            compare.GetIndex(), window);
    // The window is used again and still holds the search's kDialogOk, so the run must be known to
    // have ended before its result means anything.
    if (!RunOnLoop(comparing, window, loop) || window.result != kDialogOk) return kCompareFailed;
    if (rows.images != std::vector<int>{0, 1}) return kCompareFailed;
    return kPassed;
}

// Number of servers, of replies expected in the list, and of replies the receive buffer must have
// room for.
constexpr int kBurst = 500;

// 500 servers on the far end of the veth pair answer a search in one burst, every reply sent
// before the installer reads any: the search lists every one of them.
int BurstScenario() {
    platform::FakeEventLoop loop;
    tools::FakeVideoServerLogic devices;
    for (int i = 1; i <= kBurst; ++i) devices.AddDevice({tools::FakeServerDevice(i)});
    FakeVideoServer server(loop, devices);
    if (!server.StartOnInterface("fw1", kDeviceDestinationPort)) return kServerFailed;

    auto port = std::make_unique<UdpDatagramPort>(loop);
    // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
    // reference stays good while socket holds the port. It is needed for the buffer size printed
    // at the end.
    const UdpDatagramPort& udp = *port;
    CDeviceSocket socket(std::move(port));
    if (!socket.Create()) return kCreateFailed;
    LoopWindow window(loop);
    SearchExchange search;
    NetCommEngine engine(kNetCommSearch, &socket, &search, search.GetList(), nullptr, window);
    if (!RunOnLoop(engine, window, loop) || window.result != kDialogOk) return kSearchFailed;
    // Printed before the verdict, so a failed run also shows whether replies were left out by the
    // search or never listed at all.
    std::fprintf(stderr,
                 "burst: %zu queries answered by %d servers each, %zu listed, %zu left "
                 "out, receive buffer %d bytes\n",
                 devices.PacketsSeen(), kBurst, search.GetCollected().size(), search.GetLeftOut(),
                 udp.ReceiveBufferSize());
    return search.GetCollected().size() == size_t(kBurst) ? kPassed : kBurstNotWhole;
}

} // namespace

TEST(NamespaceExchange, SearchAndCompareOverTheLimitedBroadcastOnTheRealPorts) {
    RunInNetworkNamespace("10.78.0", Scenario);
}

// The receive buffer this process is granted, asked for as the installer asks: the same in the
// namespace, where a user namespace gives no right to go past net.core.rmem_max.
int GrantedReceiveBuffer() {
    // Port 0 lets the system pick a free port, so the probe cannot collide with the ports the
    // protocol uses. Gives -1 if the socket cannot be made.
    platform::FakeEventLoop loop;
    platform::DatagramSocket probe(loop);
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    if (!probe.Create(loopback, 0)) return -1;
    return probe.SetReceiveBufferSize(UdpDatagramPort::kWantedReceiveBuffer);
}

TEST(NamespaceExchange, ABurstOf500RepliesIsListedWhole) {
    const int granted = GrantedReceiveBuffer();
    // A small buffer could drop replies through no fault of the search, so the test is skipped,
    // but not on CI, where it runs regardless. Linux grants twice the size asked for, which is why
    // the message halves the bytes needed for net.core.rmem_max.
    if (RepliesTheBufferHolds(granted) < size_t(kBurst) && !RunningOnCi())
        GTEST_SKIP() << "the receive buffer granted here (" << granted << " bytes) may not hold "
                     << kBurst << " replies: it needs the right to administer the network, or "
                     << "net.core.rmem_max of at least " << kBurst * kReceiveBufferPerReply / 2
                     << " bytes";
    RunInNetworkNamespace("10.78.0", BurstScenario);
}
