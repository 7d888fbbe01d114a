// The device protocol on its real ports and the limited broadcast, tried only inside a network
// namespace this test makes (unshare -n in a forked child, a veth pair, no default route).
// Nothing leaves the namespace. Under CI=true a namespace that cannot be made fails the test.
#include "installer/RowStepExchange.h"
#include "installer/SearchExchange.h"
#include "installer/UdpDatagramPort.h"
#include "installer_tools/FakeVideoServer.h"

#include "FakeNetwork.h"
#include "LoopWindow.h"
#include "TestDevices.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

using namespace installer;
using namespace installer::test;
using installer::tools::FakeDevice;
using installer::tools::FakeVideoServer;

namespace {

enum ChildResult {
    kPassed = 0,
    kNoNamespace = 40,
    kNoVeth,
    kServerFailed,
    kCreateFailed,
    kSecondCreateWorked,
    kSearchFailed,
    kCompareFailed,
};

const char* const kSetup =
    "ip link set lo up && "
    "ip link add fw0 type veth peer name fw1 && "
    "ip addr add 10.78.0.1/24 dev fw0 && ip addr add 10.78.0.2/24 dev fw1 && "
    "ip link set fw0 up && ip link set fw1 up";

FakeDevice Device(const std::string& mac, const std::string& ip, bool broadcastReply) {
    FakeDevice d;
    d.values = MakeDevice(mac, ip);
    d.broadcastReply = broadcastReply;
    return d;
}

int Scenario() {
    if (std::system(kSetup) != 0) return kNoVeth;
    platform::FakeEventLoop loop;
    tools::FakeVideoServerLogic devices;
    devices.AddDevice(Device("00-0c-29-00-00-01", "10.0.0.1", false));
    devices.AddDevice(Device("00-0c-29-00-00-02", "10.0.0.2", true));  // answers to port 58798
    FakeVideoServer server(loop, devices);
    if (!server.Start(kDeviceDestinationPort)) return kServerFailed;

    CDeviceSocket socket(std::make_unique<UdpDatagramPort>(loop));
    if (!socket.Create()) return kCreateFailed;
    CDeviceSocket second(std::make_unique<UdpDatagramPort>(loop));
    if (second.Create()) return kSecondCreateWorked;

    CFenwitDoc doc;
    FakeRows rows;
    LoopWindow window(loop);
    SearchExchange search;
    NetCommEngine engine(kNetCommSearch, &socket, &search, search.GetList(), nullptr, window);
    if (!RunOnLoop(engine, window, loop) || window.result != kDialogOk) return kSearchFailed;
    search.Apply(doc, rows);
    if (rows.macs != std::vector<std::string>{"00-0c-29-00-00-01", "00-0c-29-00-00-02"}) return kSearchFailed;

    devices.Find("00-0c-29-00-00-02")->values.SetFieldText(kFieldGateway, "10.0.0.254");
    RowStepExchange compare(kNetCommCompare, doc, rows, {0, 1});
    NetCommEngine comparing(kNetCommCompare, &socket, &compare, compare.GetList(), compare.GetIndex(), window);
    if (!RunOnLoop(comparing, window, loop) || window.result != kDialogOk) return kCompareFailed;
    if (rows.images != std::vector<int>{0, 1}) return kCompareFailed;
    return kPassed;
}

bool RunningOnCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

} // namespace

TEST(NamespaceExchange, SearchAndCompareOverTheLimitedBroadcastOnTheRealPorts) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0) _exit(kNoNamespace);
        _exit(Scenario());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    if ((code == kNoNamespace || code == kNoVeth) && !RunningOnCi())
        GTEST_SKIP() << "no network namespace with a veth pair can be made here";
    EXPECT_EQ(code, kPassed);
}
