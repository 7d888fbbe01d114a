/*
 * Each scenario here connects a ScriptedOwner to a TcpTestPeer, or to a port without a listener,
 * and compares the notifications it recorded as text. Control goes back and forth between two
 * threads: the loop thread pumps the socket inside runUntil, while the peer's thread runs a
 * blocking script. Waiting ends on a count of events, and the 60,000 ms limit is only a ceiling
 * for a run that hangs. Three scenarios then pump on for 50 or 100 ms, so that a surplus
 * notification would still be caught.
 */
#pragma once
// TCP scenarios run on any EventLoop: the fake loop (poll) and the Qt loop (QSocketNotifier)
// must both pass them.
#include "TcpTestPeer.h"
#include "platform/AsyncSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace test {

// Records every notification as text and reads 2,003 bytes per OnReceive, as the recorder's
// camera client does. A receive that finds nothing is counted, not recorded.
class ScriptedOwner : public platform::AsyncSocket {
public:
    ScriptedOwner(platform::EventLoop& loop, bool readsInEveryReceive = false) : AsyncSocket(loop) {
        SetReadsInEveryReceive(readsInEveryReceive);
    }
    void OnConnect(int error) override {
        events.push_back("connect " + std::to_string(error));
        // The request goes out only after a successful connect; with an empty request the owner
        // sends nothing and just listens.
        if (error == 0 && !request.empty()) Send(request.data(), static_cast<int>(request.size()));
    }
    void OnReceive(int) override {
        ++receives;
        for (int i = 0; i < readsPerReceive; ++i) {
            char buffer[2003];
            const int n = Receive(buffer, sizeof buffer);
            // A result of 0 falls through to the last branch and is recorded as an event, so it
            // would break the exact event counts below.
            if (n > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            else if (n < 0 && GetLastError() == EWOULDBLOCK)
                ++emptyReceives;
            else
                events.push_back("receive " + std::to_string(n) + " " +
                                 std::to_string(GetLastError()));
        }
    }
    void OnClose(int error) override {
        // The byte count proves the order: "close 0 after 10000" can only appear if all the data
        // was read before the close.
        events.push_back("close " + std::to_string(error) + " after " +
                         std::to_string(received.size()));
    }
    std::vector<std::string> events;
    std::string received;
    std::string request;
    int receives = 0;
    int emptyReceives = 0;
    int readsPerReceive = 1;
};

// Without the look-ahead the end comes as one notification that finds nothing, then OnClose.
inline int emptyReceivesAtTheEnd(bool readsInEveryReceive) { return readsInEveryReceive ? 1 : 0; }

inline void receivesEverythingInOrderThenTheClose(platform::EventLoop& loop,
                                                  bool readsInEveryReceive) {
    const std::string request = "GET /getimage?camera=1&fmt=sif HTTP/1.0\r\n\r\n";
    const std::string payload = patternBytes(10000);
    std::string peerGot;
    {
        // The peer is declared before the owner, so the owner is destroyed first and the peer's
        // destructor then joins the thread.
        TcpTestPeer peer([&](int fd) {
            peerGot = TcpTestPeer::readExactly(fd, request.size());
            TcpTestPeer::writeAll(fd, payload);
        });
        ScriptedOwner owner(loop, readsInEveryReceive);
        owner.request = request;
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(loop.runUntil([&] { return owner.events.size() == 2; }, 60000));
        EXPECT_EQ(owner.events[0], "connect 0");
        EXPECT_EQ(owner.events[1], "close 0 after 10000");
        EXPECT_TRUE(owner.received == payload);
        // Four reads give at most 8,012 of the 10,000 bytes, so a fifth is needed; short reads can
        // only raise the number.
        EXPECT_GE(owner.receives, 5); // 2,003 bytes per notification
        EXPECT_EQ(owner.emptyReceives, emptyReceivesAtTheEnd(readsInEveryReceive));
        // The condition is never true, so this simply runs the loop for 50 ms.
        loop.runUntil([] { return false; }, 50);
        EXPECT_EQ(owner.events.size(), 2u);
    }
    // Read only after the inner scope has joined the peer's thread, which writes this string.
    EXPECT_EQ(peerGot, request);
}

inline void refusedPortGivesOneFailedConnect(platform::EventLoop& loop) {
    ScriptedOwner owner(loop);
    ASSERT_TRUE(owner.Create());
    // Connect is expected to return true even here; the refusal arrives later through OnConnect.
    ASSERT_TRUE(owner.Connect("127.0.0.1", TcpTestPeer::closedPort()));
    ASSERT_TRUE(loop.runUntil([&] { return !owner.events.empty(); }, 60000));
    loop.runUntil([] { return false; }, 100);
    ASSERT_EQ(owner.events.size(), 1u);
    EXPECT_EQ(owner.events[0], "connect " + std::to_string(ECONNREFUSED));
}

// Without the look-ahead the owner's read meets the reset, and OnClose still tells it.
inline void resetMidStreamGivesOneError(platform::EventLoop& loop, bool readsInEveryReceive) {
    TcpTestPeer peer([&](int fd) {
        // Waits for the "?" that OnConnect sends, so the reset cannot overtake the connect
        // notification.
        TcpTestPeer::readExactly(fd, 1); // the owner saw its connect succeed
        TcpTestPeer::writeAll(fd, patternBytes(100));
        TcpTestPeer::resetOnClose(fd);
    });
    ScriptedOwner owner(loop, readsInEveryReceive);
    owner.request = "?";
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
    // Waiting for at least two events, not exactly two, lets a third one reach the assertion below
    // instead of running into the time limit.
    ASSERT_TRUE(loop.runUntil([&] { return owner.events.size() >= 2; }, 60000))
        << owner.events.size() << " events, " << owner.receives << " receives, "
        << owner.received.size() << " bytes";
    loop.runUntil([] { return false; }, 100);
    ASSERT_EQ(owner.events.size(), 2u) << owner.events.back();
    EXPECT_EQ(owner.events[0], "connect 0");
    const std::string& last = owner.events[1];
    // rfind with position 0 is a prefix test. The byte count behind it stays open, since a reset
    // may discard data not yet read.
    const bool closed = last.rfind("close " + std::to_string(ECONNRESET), 0) == 0;
    const bool oneError =
        closed ||
        (!readsInEveryReceive && last.rfind("receive -1 " + std::to_string(ECONNRESET), 0) == 0);
    EXPECT_TRUE(oneError) << last;
    EXPECT_LE(owner.emptyReceives, emptyReceivesAtTheEnd(readsInEveryReceive));
}

inline void peerGoneBeforeSendDoesNotRaiseSigpipe(platform::EventLoop& loop,
                                                  bool readsInEveryReceive) {
    TcpTestPeer peer([&](int) {}); // accepts and closes at once
    ScriptedOwner owner(loop, readsInEveryReceive);
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(loop.runUntil([&] { return owner.events.size() == 2; }, 60000));
    EXPECT_EQ(owner.events[1], "close 0 after 0");
    const std::string data(1000, 'x');
    int result = 0;
    // The first send can still succeed, because the peer's reset only comes as the answer to it.
    // Sending again, 10 ms apart and up to 20 times, gives that answer time to arrive; a raised
    // SIGPIPE would end the whole test process.
    for (int attempt = 0; attempt < 20 && result >= 0; ++attempt) {
        result = owner.Send(data.data(), static_cast<int>(data.size()));
        loop.runUntil([] { return false; }, 10);
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(owner.GetLastError() == EPIPE || owner.GetLastError() == ECONNRESET)
        << owner.GetLastError();
}

} // namespace test
