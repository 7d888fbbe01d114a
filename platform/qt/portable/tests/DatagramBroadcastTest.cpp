// The limited broadcast, tried only inside network namespaces this test makes in a forked child
// (testsupport/NetworkNamespace.h): a veth pair with addresses and no default route; only the loopback
// interface with a default route through it (no broadcast-capable interface); only the
// loopback interface and no route at all. Nothing leaves the namespace. Under CI=true a
// namespace that cannot be made fails the test instead of skipping.
#include "platform/DatagramSocket.h"
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>
#include <testsupport/NetworkNamespace.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

enum ChildResult {
    kPassed = 0,
    kNoNamespace = 40,
    kNoVeth,
    kCreateFailed,
    kSendFailed,
    kNothingArrived,
    kWrongDatagram,
    kSecondBindAccepted,
    kPlainSendWorked,
    kInterfaceListed,
    kWrongCount,
    kWrongError,
};

constexpr std::uint16_t kDestinationPort = 58797;
constexpr std::uint16_t kLocalPort = 58798;

const char* const kSetup =
    "ip link set lo up && "
    "ip link add fw0 type veth peer name fw1 && "
    "ip addr add 10.77.0.1/24 dev fw0 && ip addr add 10.77.0.2/24 dev fw1 && "
    "ip link set fw0 up && ip link set fw1 up";

struct Collector : DatagramSocket {
    using DatagramSocket::DatagramSocket;
    void OnReceive(int) override {
        char buffer[1024];
        const ReceivedDatagram got = ReceiveFrom(buffer, sizeof buffer);
        if (got.status == DatagramStatus::Ok) {
            payloads.emplace_back(buffer, got.length);
            senders.push_back(got.sender);
        }
    }
    std::vector<std::string> payloads;
    std::vector<DatagramEndpoint> senders;
};

in_addr anyAddress() {
    in_addr any{};
    any.s_addr = htonl(INADDR_ANY);
    return any;
}

in_addr limitedBroadcast() {
    in_addr all{};
    all.s_addr = INADDR_BROADCAST;
    return all;
}

// A receiver on the destination port and a broadcasting sender on the local port.
struct Peers {
    FakeEventLoop loop;
    Collector receiver{loop};
    DatagramSocket sender{loop};
    bool create() {
        return receiver.Create(anyAddress(), kDestinationPort) &&
               sender.Create(anyAddress(), kLocalPort) && sender.SetBroadcast(true);
    }
    // Sends packet to 255.255.255.255 and collects what arrives: a ChildResult.
    int broadcast(const std::string& packet) {
        if (sender.SendTo(packet.data(), packet.size(), {limitedBroadcast(), kDestinationPort}) !=
            static_cast<int>(packet.size()))
            return kSendFailed;
        if (!loop.runUntil([&] { return !receiver.payloads.empty(); }, 60000))
            return kNothingArrived;
        loop.runUntil([] { return false; }, 100);
        return kPassed;
    }
};

// Runs in the child, inside the new namespace.
int broadcastScenario() {
    if (std::system(kSetup) != 0) return kNoVeth;
    const in_addr any = anyAddress();
    const in_addr all = limitedBroadcast();
    Peers peers;
    if (!peers.create()) return kCreateFailed;
    Collector& receiver = peers.receiver;

    // Without a default route a plain send to the limited broadcast address finds no route.
    const int plain = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    ::setsockopt(plain, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(kDestinationPort);
    target.sin_addr = all;
    const ssize_t plainSent =
        ::sendto(plain, "z", 1, 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
    ::close(plain);
    if (plainSent >= 0) return kPlainSendWorked;

    const std::string packet(236, 'q');
    if (const int sent = peers.broadcast(packet); sent != kPassed) return sent;
    for (std::size_t i = 0; i < receiver.payloads.size(); ++i) {
        const std::uint32_t from = ntohl(receiver.senders[i].address.s_addr);
        if (receiver.payloads[i] != packet || receiver.senders[i].port != kLocalPort ||
            (from >> 8) != 0x0A4D00)
            return kWrongDatagram;
    }
    DatagramSocket second(peers.loop);
    if (second.Create(any, kDestinationPort) || second.GetLastError() != EADDRINUSE)
        return kSecondBindAccepted;
    return kPassed;
}

// Only the loopback interface is up, which is not broadcast-capable, and the default route
// goes through it: the search's datagram is sent once, as a plain datagram the system routes.
int routedBroadcastScenario() {
    if (std::system("ip link set lo up && ip route add default dev lo") != 0) return kNoVeth;
    if (!listBroadcastInterfaces().empty()) return kInterfaceListed;
    Peers peers;
    if (!peers.create()) return kCreateFailed;
    const std::string packet(236, 'r');
    if (const int sent = peers.broadcast(packet); sent != kPassed) return sent;
    const Collector& receiver = peers.receiver;
    if (receiver.payloads.size() != 1) return kWrongCount;
    if (receiver.payloads[0] != packet || receiver.senders[0].port != kLocalPort)
        return kWrongDatagram;
    return kPassed;
}

// Nothing routes the datagram: the send fails with the system's answer.
int unroutedBroadcastScenario() {
    if (std::system("ip link set lo up") != 0) return kNoVeth;
    FakeEventLoop loop;
    DatagramSocket sender(loop);
    if (!sender.Create(anyAddress(), kLocalPort) || !sender.SetBroadcast(true))
        return kCreateFailed;
    int listed = 0;
    sender.setInterfaceLister([&] {
        ++listed;
        return listBroadcastInterfaces();
    });
    if (sender.SendTo("x", 1, {limitedBroadcast(), kDestinationPort}) != -1) return kSendFailed;
    if (sender.GetLastError() != ENETUNREACH) return kWrongError;
    return listed == 1 ? kPassed : kWrongCount;
}

bool runningOnCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// The scenario's result, from a forked child in a new network namespace.
int runInNamespace(int (*scenario)()) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (!testsupport::enterNetworkNamespace()) _exit(kNoNamespace);
        _exit(scenario());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool unavailable(int result) {
    return (result == kNoNamespace || result == kNoVeth) && !runningOnCi();
}

const char* const kWhyUnavailable =
    "it needs the right to administer the network, or unprivileged user namespaces";

} // namespace

TEST(DatagramBroadcast, ReachesAReceiverInATestNamespaceWithoutDefaultRoute) {
    const int result = runInNamespace(broadcastScenario);
    if (unavailable(result))
        GTEST_SKIP() << "no network namespace with a veth pair here (code " << result
                     << "): " << kWhyUnavailable;
    EXPECT_EQ(result, kPassed);
}

TEST(DatagramBroadcast, WithoutABroadcastInterfaceOnePlainDatagramIsRouted) {
    const int result = runInNamespace(routedBroadcastScenario);
    if (unavailable(result))
        GTEST_SKIP() << "no network namespace here (code " << result << "): " << kWhyUnavailable;
    EXPECT_EQ(result, kPassed);
}

TEST(DatagramBroadcast, WithoutABroadcastInterfaceOrARouteTheSendFails) {
    const int result = runInNamespace(unroutedBroadcastScenario);
    if (unavailable(result))
        GTEST_SKIP() << "no network namespace here (code " << result << "): " << kWhyUnavailable;
    EXPECT_EQ(result, kPassed);
}
