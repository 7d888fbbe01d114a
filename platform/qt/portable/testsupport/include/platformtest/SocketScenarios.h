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
// camera client does.
class ScriptedOwner : public platform::AsyncSocket {
public:
    using AsyncSocket::AsyncSocket;
    void OnConnect(int error) override {
        events.push_back("connect " + std::to_string(error));
        if (error == 0 && !request.empty()) Send(request.data(), static_cast<int>(request.size()));
    }
    void OnReceive(int) override {
        ++receives;
        if (!readOnReceive) return;
        char buffer[2003];
        const int n = Receive(buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, static_cast<std::size_t>(n));
        else
            events.push_back("receive " + std::to_string(n) + " " + std::to_string(GetLastError()));
    }
    void OnClose(int error) override {
        events.push_back("close " + std::to_string(error) + " after " +
                         std::to_string(received.size()));
    }
    std::vector<std::string> events;
    std::string received;
    std::string request;
    int receives = 0;
    bool readOnReceive = true;
};

inline void receivesEverythingInOrderThenTheClose(platform::EventLoop& loop) {
    const std::string request = "GET /getimage?camera=1&fmt=sif HTTP/1.0\r\n\r\n";
    const std::string payload = patternBytes(10000);
    std::string peerGot;
    {
        TcpTestPeer peer([&](int fd) {
            peerGot = TcpTestPeer::readExactly(fd, request.size());
            TcpTestPeer::writeAll(fd, payload);
        });
        ScriptedOwner owner(loop);
        owner.request = request;
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(loop.runUntil([&] { return owner.events.size() == 2; }, 60000));
        EXPECT_EQ(owner.events[0], "connect 0");
        EXPECT_EQ(owner.events[1], "close 0 after 10000");
        EXPECT_TRUE(owner.received == payload);
        EXPECT_GE(owner.receives, 5); // 2,003 bytes per notification
        loop.runUntil([] { return false; }, 50);
        EXPECT_EQ(owner.events.size(), 2u);
    }
    EXPECT_EQ(peerGot, request);
}

inline void refusedPortGivesOneFailedConnect(platform::EventLoop& loop) {
    ScriptedOwner owner(loop);
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.Connect("127.0.0.1", TcpTestPeer::closedPort()));
    ASSERT_TRUE(loop.runUntil([&] { return !owner.events.empty(); }, 60000));
    loop.runUntil([] { return false; }, 100);
    ASSERT_EQ(owner.events.size(), 1u);
    EXPECT_EQ(owner.events[0], "connect " + std::to_string(ECONNREFUSED));
}

inline void resetMidStreamGivesOneError(platform::EventLoop& loop) {
    TcpTestPeer peer([&](int fd) {
        TcpTestPeer::readExactly(fd, 1); // the owner saw its connect succeed
        TcpTestPeer::writeAll(fd, patternBytes(100));
        TcpTestPeer::resetOnClose(fd);
    });
    ScriptedOwner owner(loop);
    owner.request = "?";
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(loop.runUntil([&] { return owner.events.size() >= 2; }, 60000))
        << owner.events.size() << " events, " << owner.receives << " receives, "
        << owner.received.size() << " bytes";
    loop.runUntil([] { return false; }, 100);
    ASSERT_EQ(owner.events.size(), 2u) << owner.events.back();
    EXPECT_EQ(owner.events[0], "connect 0");
    const std::string& last = owner.events[1];
    const bool oneError = last.rfind("close " + std::to_string(ECONNRESET), 0) == 0 ||
                          last.rfind("receive -1 " + std::to_string(ECONNRESET), 0) == 0;
    EXPECT_TRUE(oneError) << last;
}

inline void peerGoneBeforeSendDoesNotRaiseSigpipe(platform::EventLoop& loop) {
    TcpTestPeer peer([&](int) {}); // accepts and closes at once
    ScriptedOwner owner(loop);
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(loop.runUntil([&] { return owner.events.size() == 2; }, 60000));
    EXPECT_EQ(owner.events[1], "close 0 after 0");
    const std::string data(1000, 'x');
    int result = 0;
    for (int attempt = 0; attempt < 20 && result >= 0; ++attempt) {
        result = owner.Send(data.data(), static_cast<int>(data.size()));
        loop.runUntil([] { return false; }, 10);
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(owner.GetLastError() == EPIPE || owner.GetLastError() == ECONNRESET)
        << owner.GetLastError();
}

} // namespace test
