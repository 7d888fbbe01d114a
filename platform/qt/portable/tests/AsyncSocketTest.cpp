/*
 * Drives an asynchronous socket against a peer on the loopback address, with an event loop that
 * the test turns itself. The peer's lambda plays the far end on its own thread, while the owner
 * records its notifications in events and receives. Tests run the loop until a count or event
 * appears, with a generous limit for slow machines. Some then run it a little longer with a
 * condition that is never true, to show that nothing more comes. Where the order between the two
 * threads matters, a promise or a condition variable fixes it.
 */
#include <platformtest/SocketScenarios.h>
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

using platform::FakeEventLoop;
using test::ScriptedOwner;
using test::TcpTestPeer;

// The socket looks ahead for the end itself, or learns it from the owner's read.
constexpr bool kReadsInEveryReceive[] = {false, true};

TEST(AsyncSocket, ReceivesEverythingInOrderThenTheClose) {
    for (const bool reads : kReadsInEveryReceive) {
        SCOPED_TRACE(reads ? "owner reads in every OnReceive" : "look-ahead");
        FakeEventLoop loop;
        test::receivesEverythingInOrderThenTheClose(loop, reads);
    }
}

TEST(AsyncSocket, RefusedPortGivesOneFailedConnect) {
    FakeEventLoop loop;
    test::refusedPortGivesOneFailedConnect(loop);
}

TEST(AsyncSocket, ResetMidStreamGivesOneError) {
    for (const bool reads : kReadsInEveryReceive) {
        SCOPED_TRACE(reads ? "owner reads in every OnReceive" : "look-ahead");
        FakeEventLoop loop;
        test::resetMidStreamGivesOneError(loop, reads);
    }
}

// SIGPIPE ends the process by default, so raising it would stop the whole test program, not just
// this test.
TEST(AsyncSocket, PeerGoneBeforeSendDoesNotRaiseSigpipe) {
    for (const bool reads : kReadsInEveryReceive) {
        SCOPED_TRACE(reads ? "owner reads in every OnReceive" : "look-ahead");
        FakeEventLoop loop;
        test::peerGoneBeforeSendDoesNotRaiseSigpipe(loop, reads);
    }
}

TEST(AsyncSocket, NoNewNotificationUntilTheOwnerReadsAgain) {
    for (const bool reads : kReadsInEveryReceive) {
        SCOPED_TRACE(reads ? "owner reads in every OnReceive" : "look-ahead");
        FakeEventLoop loop;
        TcpTestPeer peer([&](int fd) {
            TcpTestPeer::writeAll(fd, "hello");
            TcpTestPeer::readExactly(fd, 1); // holds the connection until the owner sends
        });
        ScriptedOwner owner(loop, reads);
        // The owner leaves all five bytes unread, so a socket that notified for as long as data
        // waits would call it again and again.
        owner.readsPerReceive = 0;
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(loop.runUntil([&] { return owner.receives == 1; }, 60000));
        loop.runUntil([] { return false; }, 50);
        EXPECT_EQ(owner.receives, 1);
        char buffer[2];
        // Two of the five bytes are read and three remain, so the second notification must come
        // although the peer sends nothing new.
        EXPECT_EQ(owner.Receive(buffer, 2), 2);
        ASSERT_TRUE(loop.runUntil([&] { return owner.receives == 2; }, 60000));
        owner.Send("x", 1);
    }
}

// Without the look-ahead, every read inside the notification that meets the end finds nothing,
// and the end is told once, after the data.
TEST(AsyncSocket, EndMetByTheOwnersReadsIsToldOnceByOnClose) {
    FakeEventLoop loop;
    const std::string payload = test::patternBytes(5000);
    TcpTestPeer peer([&](int fd) { TcpTestPeer::writeAll(fd, payload); });
    ScriptedOwner owner(loop, true);
    // With three reads in each notification, some must run past the data; emptyReceives checks
    // below that this happened.
    owner.readsPerReceive = 3;
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(loop.runUntil([&] { return owner.events.size() == 2; }, 60000));
    loop.runUntil([] { return false; }, 50);
    // The text holds the number of bytes received before the end, so it shows that no data was
    // lost or came after the close.
    EXPECT_EQ(owner.events, (std::vector<std::string>{"connect 0", "close 0 after 5000"}));
    EXPECT_TRUE(owner.received == payload);
    EXPECT_GE(owner.emptyReceives, 1);
}

// A read of nothing answers 0 without being the end.
TEST(AsyncSocket, EmptyReadInsideOnReceiveIsNoEnd) {
    struct EmptyReadFirst : ScriptedOwner {
        using ScriptedOwner::ScriptedOwner;
        // Reads zero bytes before the base class does its own reads. If that 0 were taken for the
        // end, the close would be told before all 3000 bytes had come.
        void OnReceive(int e) override {
            char unused;
            EXPECT_EQ(Receive(&unused, 0), 0);
            ScriptedOwner::OnReceive(e);
        }
    };
    FakeEventLoop loop;
    const std::string payload = test::patternBytes(3000);
    TcpTestPeer peer([&](int fd) { TcpTestPeer::writeAll(fd, payload); });
    EmptyReadFirst owner(loop, true);
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(loop.runUntil([&] { return owner.events.size() == 2; }, 60000));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"connect 0", "close 0 after 3000"}));
}

// Without the look-ahead, a read that fills the owner's buffer is followed at once by the next
// notification, up to kReceivesPerWake in one wake; a short read ends the run, and so does a
// notification that finds nothing. With it, one notification a wake.
TEST(AsyncSocket, FullReadsAreFollowedAtOnceAFewAtATime) {
    constexpr int kPerWake = platform::AsyncSocket::kReceivesPerWake;
    struct Case {
        bool reads;
        std::size_t bytes;
        int firstWake, secondWake, empty;
    };
    // The sizes assume reads of 2003 bytes. 2003 * 10 + 500 takes ten full reads and a short one,
    // so eleven notifications: one a wake with the look-ahead, or kPerWake in the first wake and
    // the rest in the second without it. 2003 * 3 ends on a full read, so a fourth notification
    // finds nothing and counts as the empty one. All data has come by then, so its secondWake is
    // not compared.
    const Case cases[] = {{false, 2003 * 10 + 500, 1, 2, 0},
                          {true, 2003 * 10 + 500, kPerWake, 11, 0},
                          {true, 2003 * 3, 4, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reads) + " " + std::to_string(c.bytes));
        FakeEventLoop loop;
        const std::string payload = test::patternBytes(c.bytes);
        std::promise<void> written;
        TcpTestPeer peer([&](int fd) {
            TcpTestPeer::writeAll(fd, payload);
            written.set_value();
            TcpTestPeer::readExactly(fd, 1); // holds the connection until the owner sends
        });
        ScriptedOwner owner(loop, c.reads);
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(loop.runUntil([&] { return !owner.events.empty(); }, 60000));
        // Waits until the peer has written everything. Otherwise a read could come up short merely
        // because data was still on its way, which would end the run early and change the counts.
        ASSERT_EQ(written.get_future().wait_for(std::chrono::seconds(60)),
                  std::future_status::ready);
        // One call is one wake, so the counts can be compared wake by wake; runUntil would hide
        // where one ends.
        ASSERT_TRUE(loop.pollOnce(60000));
        EXPECT_EQ(owner.receives, c.firstWake);
        if (owner.received.size() < payload.size()) {
            ASSERT_TRUE(loop.pollOnce(60000));
            EXPECT_EQ(owner.receives, c.secondWake);
        }
        ASSERT_TRUE(loop.runUntil([&] { return owner.received.size() == payload.size(); }, 60000));
        EXPECT_TRUE(owner.received == payload);
        EXPECT_EQ(owner.emptyReceives, c.empty);
        owner.Send("x", 1);
    }
}

TEST(AsyncSocket, LargeSendIsFinishedWhenTheSocketIsWritable) {
    FakeEventLoop loop;
    const std::string payload = test::patternBytes(3u << 20);
    // Filled by the peer's thread, so it is declared outside the block and read only after the
    // peer is gone.
    std::string peerGot;
    std::promise<void> sent;
    {
        // The peer reads only once Send has returned, so most of the payload had to wait.
        TcpTestPeer peer([&, sendReturned = sent.get_future().share()](int fd) {
            if (sendReturned.wait_for(std::chrono::seconds(60)) == std::future_status::ready)
                peerGot = TcpTestPeer::readExactly(fd, payload.size());
        });
        ScriptedOwner owner(loop);
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(loop.runUntil([&] { return !owner.events.empty(); }, 60000));
        // Send answers the full size although part of the data is only queued.
        EXPECT_EQ(owner.Send(payload.data(), static_cast<int>(payload.size())),
                  static_cast<int>(payload.size()));
        sent.set_value();
        // The peer hangs up after its read, so the close shows that the loop has written the
        // queued rest. It reads "after 0" because the peer sent nothing.
        ASSERT_TRUE(loop.runUntil([&] { return owner.events.size() == 2; }, 10000));
        EXPECT_EQ(owner.events[1], "close 0 after 0");
    } // the peer's thread has ended
    EXPECT_TRUE(peerGot == payload) << peerGot.size();
}

TEST(AsyncSocket, SendBeyondTheQueueLimitIsRefused) {
    FakeEventLoop loop;
    TcpTestPeer peer([&](int fd) { TcpTestPeer::readExactly(fd, 1); });
    ScriptedOwner owner(loop);
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(loop.runUntil([&] { return !owner.events.empty(); }, 60000));
    const std::string big(platform::AsyncSocket::kMaxPendingSend, 'b');
    int result = 0;
    // How much the system's own buffers take is not known, so neither is the call that gets
    // refused. The event loop does not run between the calls, so it cannot drain the queue
    // meanwhile.
    for (int i = 0; i < 8 && result >= 0; ++i)
        result = owner.Send(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(owner.GetLastError(), ENOBUFS);
}

TEST(AsyncSocket, NameIsResolvedOffTheLoopThread) {
    FakeEventLoop loop;
    TcpTestPeer peer([&](int) {});
    // The resolver uses these three from another thread. Declared before the owner, they are
    // destroyed after it.
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    ScriptedOwner owner(loop);
    owner.setHostResolver([&](const std::string& host) -> std::optional<in_addr> {
        std::unique_lock wait(lock);
        released.wait(wait, [&] { return release; });
        if (host != "camera.test") return std::nullopt;
        in_addr address{};
        address.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    });
    ASSERT_TRUE(owner.Create());
    // If the name were resolved on this thread, Connect would never return, since release is set
    // only further down.
    ASSERT_TRUE(owner.Connect("camera.test", peer.port())); // returns while the name waits
    // Turns the loop while the resolver is still blocked: no event may come before the name is
    // known.
    loop.runUntil([] { return false; }, 20);
    EXPECT_TRUE(owner.events.empty());
    {
        std::lock_guard guard(lock);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(loop.runUntil([&] { return !owner.events.empty(); }, 60000));
    EXPECT_EQ(owner.events[0], "connect 0");
}

TEST(AsyncSocket, UnknownNameGivesHostNotFound) {
    FakeEventLoop loop;
    ScriptedOwner owner(loop);
    owner.setHostResolver([](const std::string&) { return std::optional<in_addr>(); });
    ASSERT_TRUE(owner.Create());
    // Connect succeeds even for a name that turns out to be unknown; the failure arrives later as
    // a connect event with the error code.
    ASSERT_TRUE(owner.Connect("nowhere.test", 80));
    ASSERT_TRUE(loop.runUntil([&] { return !owner.events.empty(); }, 60000));
    EXPECT_EQ(owner.events[0], "connect " + std::to_string(platform::kErrorHostNotFound));
}

TEST(AsyncSocket, ClosedSocketDropsAPendingResolutionAndGetsNoEvents) {
    FakeEventLoop loop;
    std::atomic<bool> resolved{false};
    std::promise<void> closed;
    // Held by pointer so that the test can destroy the socket while its name is still being
    // resolved.
    auto owner = std::make_unique<ScriptedOwner>(loop);
    // The resolution answers only after the socket is gone.
    owner->setHostResolver([&, ownerGone = closed.get_future().share()](const std::string&) {
        ownerGone.wait_for(std::chrono::seconds(60));
        resolved = true;
        return std::optional<in_addr>();
    });
    ASSERT_TRUE(owner->Create());
    ASSERT_TRUE(owner->Connect("slow.test", 80));
    // The resolver is released only by the next line, so a destructor that waited for it would
    // hang until the 60 seconds ran out.
    owner.reset();
    closed.set_value();
    EXPECT_TRUE(loop.runUntil([&] { return resolved.load(); }, 60000));
    // Gives a late answer the chance to reach the loop, where it must not touch the destroyed
    // owner.
    loop.runUntil([] { return false; }, 20);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(AsyncSocket, OwnerMayCloseInsideOnReceive) {
    struct Closer : ScriptedOwner {
        using ScriptedOwner::ScriptedOwner;
        // Closes after the base class has read, while the socket's own notification is still on
        // the call stack; the socket must stop notifying once this returns.
        void OnReceive(int e) override {
            ScriptedOwner::OnReceive(e);
            Close();
        }
    };
    // Without the look-ahead a peer that sends nothing is met inside OnReceive too; the end the
    // owner's read found goes with the socket.
    struct Case {
        bool reads;
        std::size_t sent;
    };
    // The look-ahead with nothing sent is left out: the end would be found without an OnReceive,
    // and the wait for one receive would fail.
    for (const Case c : {Case{false, 5000}, Case{true, 5000}, Case{true, 0}}) {
        SCOPED_TRACE(std::to_string(c.reads) + " " + std::to_string(c.sent));
        FakeEventLoop loop;
        TcpTestPeer peer([&](int fd) { TcpTestPeer::writeAll(fd, test::patternBytes(c.sent)); });
        Closer owner(loop, c.reads);
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(owner.Connect("127.0.0.1", peer.port()));
        ASSERT_TRUE(loop.runUntil([&] { return owner.receives == 1; }, 60000));
        loop.runUntil([] { return false; }, 50);
        EXPECT_EQ(owner.receives, 1);
        // No close event follows, because the owner closed the socket itself.
        EXPECT_EQ(owner.events, std::vector<std::string>{"connect 0"});
        EXPECT_FALSE(owner.IsOpen());
    }
}

TEST(AsyncSocket, ConnectNeedsACreatedSocketAndAPort) {
    FakeEventLoop loop;
    ScriptedOwner owner(loop);
    EXPECT_FALSE(owner.Connect("127.0.0.1", 80));
    ASSERT_TRUE(owner.Create());
    // A missing port or host is refused at once by the return value, not later by an event.
    EXPECT_FALSE(owner.Connect("127.0.0.1", 0));
    EXPECT_FALSE(owner.Connect("", 80));
    char c;
    // The socket is created but was never connected, since both attempts above were refused.
    EXPECT_EQ(owner.Send(&c, 1), -1);
    EXPECT_EQ(owner.GetLastError(), ENOTCONN);
}
