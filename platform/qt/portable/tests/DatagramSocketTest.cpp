/*
 * Exercises datagram sockets over the loopback interface, with real sockets served by a
 * FakeEventLoop. A datagram travels from SendTo through the system to the receiver's OnReceive,
 * which the loop calls while runUntil is serving it. There the Collector reads it and keeps both
 * the result record and the bytes, so the test can compare them afterwards. The other tests cover
 * port ownership, calls on a socket that was never created, and the granted buffer size.
 */
#include "platform/DatagramSocket.h"
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <string>
#include <vector>

using namespace platform;

namespace {

in_addr loopback() {
    in_addr a{};
    a.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Keeps every datagram, read into a 1,024-byte buffer as the installer does.
struct Collector : DatagramSocket {
    using DatagramSocket::DatagramSocket;
    // One call reads one datagram, so a test can count callbacks by the size of the vectors.
    void OnReceive(int) override {
        char buffer[1024];
        ReceivedDatagram got = ReceiveFrom(buffer, sizeof buffer);
        datagrams.push_back(got);
        // Uses the length that was stored, not the full one: a 2,000-byte datagram leaves 1,024
        // bytes here.
        payloads.emplace_back(buffer, got.length);
    }
    std::vector<ReceivedDatagram> datagrams;
    std::vector<std::string> payloads;
};

} // namespace

TEST(DatagramSocket, DeliversDatagramsWithTheirSenderAndSize) {
    FakeEventLoop loop;
    Collector receiver(loop);
    DatagramSocket sender(loop);
    // Port 0 lets the system pick a free port, which localPort() then reports; a fixed number
    // could clash with another process.
    ASSERT_TRUE(receiver.Create(loopback(), 0));
    ASSERT_TRUE(sender.Create(loopback(), 0));
    const DatagramEndpoint to{loopback(), receiver.localPort()};
    const std::string packet(236, 'p');
    const std::string big(2000, 'b');
    EXPECT_EQ(sender.SendTo(packet.data(), packet.size(), to), 236);
    // A datagram without bytes is still a datagram: it must arrive and count towards the three
    // awaited below.
    EXPECT_EQ(sender.SendTo("", 0, to), 0);
    EXPECT_EQ(sender.SendTo(big.data(), big.size(), to), 2000);
    ASSERT_TRUE(loop.runUntil([&] { return receiver.datagrams.size() == 3; }, 60000));

    EXPECT_EQ(receiver.datagrams[0].status, DatagramStatus::Ok);
    EXPECT_EQ(receiver.payloads[0], packet);
    EXPECT_EQ(receiver.datagrams[0].sender.port, sender.localPort());
    EXPECT_EQ(receiver.datagrams[0].sender.address.s_addr, loopback().s_addr);
    EXPECT_EQ(receiver.datagrams[1].status, DatagramStatus::Empty);
    EXPECT_EQ(receiver.datagrams[2].status, DatagramStatus::Truncated);
    EXPECT_EQ(receiver.datagrams[2].length, 1024u);
    EXPECT_EQ(receiver.datagrams[2].fullLength, 2000u);
    // The condition is never true, so the loop is served until the limit runs out. A fourth entry
    // would mean that the 976 bytes cut from the large datagram were delivered as another one.
    loop.runUntil([] { return false; }, 30);
    EXPECT_EQ(receiver.datagrams.size(), 3u);
}

TEST(DatagramSocket, ExclusiveBindRefusesASecondSocketOnThePort) {
    FakeEventLoop loop;
    DatagramSocket first(loop), second(loop);
    ASSERT_TRUE(first.Create(loopback(), 0));
    EXPECT_FALSE(second.Create(loopback(), first.localPort()));
    EXPECT_EQ(second.GetLastError(), EADDRINUSE);
    EXPECT_FALSE(second.IsOpen());
    // Read before Close, since the last step needs the number the first socket held.
    const std::uint16_t port = first.localPort();
    first.Close();
    EXPECT_TRUE(second.Create(loopback(), port)); // free again once the first is closed
}

TEST(DatagramSocket, ClosedSocketRefusesWork) {
    FakeEventLoop loop;
    DatagramSocket socket(loop);
    char buffer[4];
    EXPECT_EQ(socket.SendTo("x", 1, {loopback(), 9}), -1);
    EXPECT_EQ(socket.ReceiveFrom(buffer, sizeof buffer).status, DatagramStatus::Error);
    EXPECT_FALSE(socket.SetBroadcast(true));
    EXPECT_EQ(socket.SetReceiveBufferSize(1 << 20), -1);
}

// What the system grants is reported, and a larger request is not granted less.
TEST(DatagramSocket, ReceiveBufferReportsWhatTheSystemGranted) {
    FakeEventLoop loop;
    DatagramSocket socket(loop);
    ASSERT_TRUE(socket.Create(loopback(), 0));
    const int small = socket.SetReceiveBufferSize(4096);
    const int large = socket.SetReceiveBufferSize(16 << 20);
    EXPECT_GE(small, 4096);
    EXPECT_GT(large, small);
    // The bound is 33,554,432, twice the 16,777,216 asked for. No exact value is expected, because
    // the system may cap a request.
    EXPECT_LE(large, 2 * (16 << 20)); // the system doubles what it grants, for its bookkeeping
}
