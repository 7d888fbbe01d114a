// The limited broadcast, tried only inside a network namespace this test makes (unshare -n in
// a forked child): a veth pair with addresses and no default route. Nothing leaves the
// namespace. Under CI=true a namespace that cannot be made fails the test instead of skipping.
#include "platform/DatagramSocket.h"
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sched.h>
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

// Runs in the child, inside the new namespace.
int broadcastScenario() {
    if (std::system(kSetup) != 0)
        return kNoVeth;
    in_addr any{};
    any.s_addr = htonl(INADDR_ANY);
    in_addr all{};
    all.s_addr = INADDR_BROADCAST;
    FakeEventLoop loop;
    Collector receiver(loop);
    DatagramSocket sender(loop);
    if (!receiver.Create(any, kDestinationPort) || !sender.Create(any, kLocalPort) ||
        !sender.SetBroadcast(true))
        return kCreateFailed;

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
    if (plainSent >= 0)
        return kPlainSendWorked;

    const std::string packet(236, 'q');
    if (sender.SendTo(packet.data(), packet.size(), {all, kDestinationPort}) != 236)
        return kSendFailed;
    if (!loop.runUntil([&] { return !receiver.payloads.empty(); }, 3000))
        return kNothingArrived;
    loop.runUntil([] { return false; }, 50);
    for (std::size_t i = 0; i < receiver.payloads.size(); ++i) {
        const std::uint32_t from = ntohl(receiver.senders[i].address.s_addr);
        if (receiver.payloads[i] != packet || receiver.senders[i].port != kLocalPort ||
            (from >> 8) != 0x0A4D00)
            return kWrongDatagram;
    }
    DatagramSocket second(loop);
    if (second.Create(any, kDestinationPort) || second.GetLastError() != EADDRINUSE)
        return kSecondBindAccepted;
    return kPassed;
}

bool runningOnCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

} // namespace

TEST(DatagramBroadcast, ReachesAReceiverInATestNamespaceWithoutDefaultRoute) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(kNoNamespace);
        _exit(broadcastScenario());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int result = WEXITSTATUS(status);
    if ((result == kNoNamespace || result == kNoVeth) && !runningOnCi())
        GTEST_SKIP() << "no network namespace with a veth pair here (code " << result << ")";
    EXPECT_EQ(result, kPassed);
}
