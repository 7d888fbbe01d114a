// The progress dialog on the real Qt event loop and clock.
#include "installer/CNetCommDlg.h"

#include "installer/SearchExchange.h"
#include "installer/UdpDatagramPort.h"
#include "installer_tools/FakeVideoServer.h"
#include "platform/QtEventLoop.h"
#include <installertest/FakeNetwork.h>
#include <installertest/TestDevices.h>

#include <QApplication>
#include <QTest>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

using namespace installer;
using namespace installer::test;

namespace {

// Counts the events of a search while running it.
class CountingSearch : public SearchExchange {
public:
    int stopped = 0;
    void OnNetCommEvent(NetCommControl& dialog, const NetCommEvent& event) override {
        // The comparison adds 1 for a stop event and 0 for any other; the event is then passed on,
        // so the search itself runs unchanged.
        stopped += event.event == kNetCommStopped;
        SearchExchange::OnNetCommEvent(dialog, event);
    }
};

class CNetCommDlgTest : public ::testing::Test {
protected:
    platform::QtEventLoop loop;
    FakeNetwork net;
    // Declared after net, so the network exists before the port is made from it and is destroyed
    // after the socket.
    CDeviceSocket socket{net.MakePort()};
    CountingSearch search;

    void SetUp() override { ASSERT_TRUE(socket.Create()); }
};

// The key goes where a keyboard's goes: the focused widget (the Stop button), then its parents.
void SendKey(QWidget* dialog, Qt::Key key) {
    // Without a focused widget, or with the focus in another window, the key goes to the dialog
    // itself.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == dialog ? focused : dialog, key);
}

} // namespace

TEST_F(CNetCommDlgTest, EmptySearchEndsWithOkAfterAboutTwoPointSevenSeconds) {
    CNetCommDlg dialog(kNetCommSearch, &socket, &search, search.GetList(), nullptr, nullptr, loop);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.DoModal(), kDialogOk);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The lower bound lies just under the nominal 2.7 s and catches a search that ends early. The
    // upper one is wide, so a slow machine does not fail the test.
    EXPECT_GE(elapsed, std::chrono::milliseconds(2500));
    EXPECT_LT(elapsed, std::chrono::seconds(15));
    // 10 is the bar's value after a finished search; the stopped runs in the next test must stay
    // below it.
    EXPECT_EQ(dialog.GetProgress()->value(), 10);
    // The whole search sends a single datagram, however long it waits for replies.
    EXPECT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(search.stopped, 0);
    EXPECT_EQ(dialog.windowTitle(), "Network Communication");
}

TEST_F(CNetCommDlgTest, EscapeEnterAndTheCloseBoxActAsStop) {
    struct Case {
        const char* name;
        std::function<void(CNetCommDlg&)> act;
    };
    const Case cases[] = {
        {"escape", [](CNetCommDlg& d) { SendKey(&d, Qt::Key_Escape); }},
        {"enter", [](CNetCommDlg& d) { SendKey(&d, Qt::Key_Return); }},
        {"close box", [](CNetCommDlg& d) { d.close(); }},
    };
    for (const Case& c : cases) {
        // A fresh search for each case starts the stop count at zero, while the socket is shared
        // by all three.
        CountingSearch s;
        CNetCommDlg dialog(kNetCommSearch, &socket, &s, s.GetList(), nullptr, nullptr, loop);
        // DoModal blocks, so the action has to be queued beforehand. It fires inside the modal
        // loop at 300 ms, well before the search would end by itself at about 2.7 s.
        QTimer::singleShot(300, &dialog, [&] {
            c.act(dialog);
            c.act(dialog); // a second Stop after the end is dropped
        });
        EXPECT_EQ(dialog.DoModal(), kDialogCancel) << c.name;
        // Although the action ran twice, the owner must hear of one stop only.
        EXPECT_EQ(s.stopped, 1) << c.name;
        EXPECT_LT(dialog.GetProgress()->value(), 10) << c.name;
    }
}

TEST_F(CNetCommDlgTest, ReplyArrivingThroughTheSocketIsCollected) {
    CNetCommDlg dialog(kNetCommSearch, &socket, &search, search.GetList(), nullptr, nullptr, loop);
    // At 200 ms the search is still collecting, so the injected datagram takes the same way in as
    // a device's answer: fake port, socket, engine, then the search.
    QTimer::singleShot(200, &dialog, [&] {
        DevicePacket reply;
        socket.InitPacket(reply);
        CDeviceSocket::FillPacket(reply, ExampleDevice());
        // Written last, so that neither of the two calls above can overwrite the opcode that marks
        // the packet as a reply.
        reply[packet::kOpcode] = packet::kReply;
        net.Inject({reply.begin(), reply.end()});
    });
    EXPECT_EQ(dialog.DoModal(), kDialogOk);
    ASSERT_EQ(search.GetCollected().size(), 1u);
    EXPECT_TRUE(search.GetCollected()[0].IsEqual(ExampleDevice()));
}

TEST(CNetCommDlgUdp, SearchOverLoopbackFindsTheFakeServerInRealTime) {
    platform::QtEventLoop loop;
    tools::FakeVideoServerLogic devices;
    tools::FakeDevice device;
    device.values = ExampleDevice();
    // The 400 ms delay makes the answer arrive while the dialog is already running, yet well
    // inside the collecting step of about 2.2 s.
    device.delayMs = 400;
    devices.AddDevice(device);
    tools::FakeVideoServer server(loop, devices);
    // The server must be started before the socket is built, because the socket's endpoints take
    // the port number from it.
    ASSERT_TRUE(server.Start(0));
    CDeviceSocket socket(std::make_unique<UdpDatagramPort>(loop),
                         DeviceSocketEndpoints{0, IpFromOctets({127, 0, 0, 1}), server.Port()});
    ASSERT_TRUE(socket.Create());
    SearchExchange search;
    CNetCommDlg dialog(kNetCommSearch, &socket, &search, search.GetList(), nullptr, nullptr, loop);
    EXPECT_EQ(dialog.DoModal(), kDialogOk);
    // One device answering must give one entry, with its values unchanged after the trip through
    // real UDP packets.
    ASSERT_EQ(search.GetCollected().size(), 1u);
    EXPECT_TRUE(search.GetCollected()[0].IsEqual(ExampleDevice()));
}
