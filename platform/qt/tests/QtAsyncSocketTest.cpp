// The TCP scenarios once more on the Qt loop, where QSocketNotifier watches the sockets.
#include <platformtest/SocketScenarios.h>
#include "platform/QtEventLoop.h"

#include <gtest/gtest.h>

TEST(QtAsyncSocket, ReceivesEverythingInOrderThenTheClose) {
    for (const bool reads : {false, true}) {
        SCOPED_TRACE(reads ? "owner reads in every OnReceive" : "look-ahead");
        // Each mode gets a loop of its own, so nothing still queued from the first pass can reach
        // the second.
        platform::QtEventLoop loop;
        test::receivesEverythingInOrderThenTheClose(loop, reads);
    }
}

// A refused connection never carries data, so there is no read mode to vary and one pass is
// enough.
TEST(QtAsyncSocket, RefusedPortGivesOneFailedConnect) {
    platform::QtEventLoop loop;
    test::refusedPortGivesOneFailedConnect(loop);
}

TEST(QtAsyncSocket, ResetMidStreamGivesOneError) {
    for (const bool reads : {false, true}) {
        SCOPED_TRACE(reads ? "owner reads in every OnReceive" : "look-ahead");
        platform::QtEventLoop loop;
        test::resetMidStreamGivesOneError(loop, reads);
    }
}

// SIGPIPE ends the process by default, so a raised signal would stop the whole test run, not fail
// one check.
TEST(QtAsyncSocket, PeerGoneBeforeSendDoesNotRaiseSigpipe) {
    for (const bool reads : {false, true}) {
        SCOPED_TRACE(reads ? "owner reads in every OnReceive" : "look-ahead");
        platform::QtEventLoop loop;
        test::peerGoneBeforeSendDoesNotRaiseSigpipe(loop, reads);
    }
}
