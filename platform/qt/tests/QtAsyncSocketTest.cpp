// The TCP scenarios once more on the Qt loop, where QSocketNotifier watches the sockets.
#include <platformtest/SocketScenarios.h>
#include "platform/QtEventLoop.h"

#include <gtest/gtest.h>

TEST(QtAsyncSocket, ReceivesEverythingInOrderThenTheClose) {
    platform::QtEventLoop loop;
    test::receivesEverythingInOrderThenTheClose(loop);
}

TEST(QtAsyncSocket, RefusedPortGivesOneFailedConnect) {
    platform::QtEventLoop loop;
    test::refusedPortGivesOneFailedConnect(loop);
}

TEST(QtAsyncSocket, ResetMidStreamGivesOneError) {
    platform::QtEventLoop loop;
    test::resetMidStreamGivesOneError(loop);
}

TEST(QtAsyncSocket, PeerGoneBeforeSendDoesNotRaiseSigpipe) {
    platform::QtEventLoop loop;
    test::peerGoneBeforeSendDoesNotRaiseSigpipe(loop);
}
