/*
 * Checks that SIGTERM and SIGINT turn into readable events on a descriptor, which an event loop
 * can watch like other input. The tests raise real signals in their own process, so a StopSignals
 * object must be alive at that moment to catch them.
 */
#include "platform/StopSignals.h"
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>

using platform::StopSignals;

namespace {
bool readable(int fd) {
    // A timeout of zero makes this a check of the present state, not a wait.
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}
} // namespace

TEST(StopSignals, TermAndIntBecomeReadableEvents) {
    StopSignals signals;
    ASSERT_TRUE(signals.installed());
    EXPECT_FALSE(readable(signals.fd()));
    EXPECT_EQ(signals.takeSignal(), 0);
    for (int number : {SIGTERM, SIGINT}) {
        // raise returns only after the handler has run, so the descriptor can be checked at once.
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_TRUE(readable(signals.fd()));
        EXPECT_EQ(signals.takeSignal(), number);
        EXPECT_FALSE(readable(signals.fd()));
    }
}

// A job that holds the loop asks whether a stop signal came; the answer stays yes after the
// pipe was drained, and a new instance starts without one.
TEST(StopSignals, ArrivedIsSeenWithoutTheLoop) {
    {
        StopSignals signals;
        EXPECT_FALSE(StopSignals::arrived());
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(StopSignals::arrived());
        signals.takeSignal();
        EXPECT_TRUE(StopSignals::arrived());
    }
    // Built after the first instance has gone; its construction must clear the flag that draining
    // left set.
    StopSignals again;
    EXPECT_FALSE(StopSignals::arrived());
}

TEST(StopSignals, PreviousHandlersComeBack) {
    struct sigaction before {};
    // With no new action given, sigaction only reports the current one.
    sigaction(SIGTERM, nullptr, &before);
    { StopSignals signals; }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(before.sa_handler, after.sa_handler);
}

TEST(StopSignals, TheEventLoopHearsTheSignal) {
    platform::FakeEventLoop loop;
    StopSignals signals;
    int heard = 0;
    auto watch = signals.watch(loop, [&](int signal) { heard = signal; });
    ASSERT_TRUE(watch);
    EXPECT_FALSE(loop.pollOnce(0));
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(loop.runUntil([&] { return heard != 0; }, 60000));
    EXPECT_EQ(heard, SIGTERM);
}
