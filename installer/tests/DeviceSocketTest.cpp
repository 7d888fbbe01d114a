/*
 * Drives CDeviceSocket against a fake network and checks both directions: the exact bytes and
 * destination of what it sends, and which datagrams become a reply, an error text or nothing. The
 * fixture opens the socket, and a query or set hands it the sink for later results. Test replies
 * are built with the same socket, because only its current session id is accepted. The offsets
 * used throughout are signature 0, session id 40, length 80, opcode 83, MAC 84, values 90 and
 * error text 216.
 */
#include "installer/CDeviceSocket.h"

#include "installer/InstallerTexts.h"
#include "installer_tools/FakeServerOptions.h"

#include <installertest/FakeNetwork.h>
#include <installertest/TestDevices.h>

#include <gtest/gtest.h>

using namespace installer;
using namespace installer::test;

namespace {

class RecordingSink : public CDeviceSocketSink {
public:
    std::vector<CServerProp> replies;
    std::vector<std::string> errors;
    void OnSocketError(const std::string& text) override { errors.push_back(text); }
    void OnSocketReply(const CServerProp& prop) override { replies.push_back(prop); }
};

class DeviceSocketTest : public ::testing::Test {
protected:
    FakeNetwork net;
    // Declared after net so that it is destroyed first: closing the port still changes the state
    // kept in net.
    CDeviceSocket socket{net.MakePort()};
    RecordingSink sink;

    // Must come before any use of Reply, which needs the session id made here.
    void SetUp() override { ASSERT_TRUE(socket.Create()); }

    // A reply of this exchange carrying the device (the example one unless named).
    std::vector<uint8_t> Reply(uint8_t opcode = packet::kReply,
                               const CServerProp& device = ExampleDevice()) {
        DevicePacket p;
        socket.InitPacket(p);
        CDeviceSocket::FillPacket(p, device);
        // Written last, so it holds whatever opcode the two calls before it left in the packet.
        p[packet::kOpcode] = opcode;
        return {p.begin(), p.end()};
    }
};

// Five groups of 8, 4, 4, 4 and 12 lowercase hex digits; version 4, RFC 4122 variant.
bool IsLowercaseUuid4(const std::string& id) {
    // The length is checked first because positions 14 and 19 are read below without a further
    // test.
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = id[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    // Position 14 holds the version digit and position 19 the variant, whose two leading bits 10
    // allow only 8, 9, a or b.
    return id[14] == '4' && std::string("89ab").find(id[19]) != std::string::npos;
}

// The caller must keep from + count within the vector; nothing is checked here.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t from, size_t count) {
    return {b.begin() + long(from), b.begin() + long(from + count)};
}

} // namespace

TEST_F(DeviceSocketTest, CreateBindsTheLocalPortWithAFreshLowercaseUuid) {
    EXPECT_TRUE(net.isOpen);
    EXPECT_EQ(net.boundPort, 58798);
    EXPECT_TRUE(IsLowercaseUuid4(socket.SessionId())) << socket.SessionId();
    const std::string first = socket.SessionId();
    // Calling Create again on an open socket must succeed and start a new session.
    ASSERT_TRUE(socket.Create());
    EXPECT_NE(socket.SessionId(), first);
}

TEST(DeviceSocket, CreateFailsWhenThePortCannotBeBound) {
    FakeNetwork net;
    net.openFails = true;
    CDeviceSocket socket(net.MakePort());
    EXPECT_FALSE(socket.Create());
}

TEST(DeviceSocket, DestroyingTheSocketClosesIt) {
    FakeNetwork net;
    {
        CDeviceSocket socket(net.MakePort());
        ASSERT_TRUE(socket.Create());
        EXPECT_TRUE(net.isOpen);
    }
    EXPECT_FALSE(net.isOpen);
}

// The 236 bytes are 40 of signature, 40 of session id, 10 of header and 146 of zeros.
TEST_F(DeviceSocketTest, QueryAllPacket) {
    ASSERT_TRUE(socket.QueryAll(&sink));
    ASSERT_EQ(net.sent.size(), 1u);
    const auto& p = net.sent[0];
    ASSERT_EQ(p.size(), 236u);
    // The address with all bits set is the limited broadcast; devices listen on 58797, one below
    // the local port 58798.
    EXPECT_EQ(net.destinations[0], std::make_pair(0xffffffffu, uint16_t(58797)));
    std::vector<uint8_t> signature(40, 0);
    std::copy(kDeviceProtocolSignature.begin(), kDeviceProtocolSignature.end(), signature.begin());
    EXPECT_EQ(Slice(p, 0, 40), signature);
    std::vector<uint8_t> session(40, 0);
    std::copy(socket.SessionId().begin(), socket.SessionId().end(), session.begin());
    EXPECT_EQ(Slice(p, 40, 40), session);
    // The length 236 is EC 00, low byte first, followed by the reserved byte, opcode 0 for a query
    // and the MAC with all bits set, which addresses every device.
    EXPECT_EQ(Slice(p, 80, 10), Bytes({0xEC, 0x00, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
    EXPECT_EQ(Slice(p, 90, 146), std::vector<uint8_t>(146, 0));
}

TEST_F(DeviceSocketTest, QueryForOneDeviceCarriesItsMac) {
    ASSERT_TRUE(socket.Query("00-0c-29-3a-b2-f0", &sink));
    EXPECT_EQ(Slice(net.sent[0], 83, 7), Bytes({0, 0x00, 0x0C, 0x29, 0x3A, 0xB2, 0xF0}));
}

TEST_F(DeviceSocketTest, SetPacketCarriesTheValues) {
    CServerProp prop = ExampleDevice();
    prop.SetFieldText(6, "8.8.4.4");
    ASSERT_TRUE(socket.SendSet(prop, &sink));
    const auto& p = net.sent[0];
    EXPECT_EQ(p[83], 1);
    EXPECT_EQ(Slice(p, 84, 6), Bytes({0x00, 0x0C, 0x29, 0x3A, 0xB2, 0xF0}));
    // Two zero bytes, six addresses of four bytes and the number make 28. Field 6 is the last
    // address, at 112, and the number 80 follows as 00 50, high byte first, unlike in the stored
    // record.
    EXPECT_EQ(Slice(p, 90, 28),
              Bytes({0, 0, 192, 168, 1, 10, 255, 255, 255, 0, 192, 168, 1,    1,
                     0, 0, 0,   0,   0, 0,  0,   0,   8,   8, 4,   4,   0x00, 0x50}));
    EXPECT_EQ(Slice(p, 118, 118), std::vector<uint8_t>(118, 0));
}

// A set with the broadcast MAC would give every device the same address, so it must fail before
// anything reaches the network.
TEST_F(DeviceSocketTest, SetIsNeverSentToEveryDevice) {
    CServerProp prop = ExampleDevice();
    prop.mac = kBroadcastMac;
    EXPECT_FALSE(socket.SendSet(prop, &sink));
    EXPECT_TRUE(net.sent.empty());
}

TEST_F(DeviceSocketTest, BroadcastRefusesBadLengthsAndFailedSends) {
    // The accepted lengths run from 1 to 1023: both 0 and 1024 are refused without a send.
    std::vector<uint8_t> data(1024, 0);
    EXPECT_FALSE(socket.Broadcast(std::span(data).first(0)));
    EXPECT_FALSE(socket.Broadcast(data));
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(socket.Broadcast(std::span(data).first(1023)));
    // A send that takes only 100 of the 236 bytes counts as a failure.
    net.sendResult = 100;
    EXPECT_FALSE(socket.Broadcast(std::span(data).first(236)));
    // Back to normal sends, so the last failure can come only from enabling broadcast.
    net.sendResult.reset();
    net.broadcastFails = true;
    EXPECT_FALSE(socket.Broadcast(std::span(data).first(236)));
}

TEST_F(DeviceSocketTest, IsValidReplyTestsLengthOrReservedByte) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        bool valid;
    };
    // Either test is enough: a length of 236 passes with byte 82 set, and any other length passes
    // if byte 82 is zero. Clearing byte 80 turns EC 00 into length 0. The session id fills bytes
    // 40 to 75, so byte 76 must be its closing NUL.
    const Case cases[] = {
        {"reply", [](auto&) {}, true},
        {"error reply", [](auto& b) { b[83] = 3; }, true},
        {"query", [](auto& b) { b[83] = 0; }, false},
        {"set", [](auto& b) { b[83] = 1; }, false},
        {"opcode 4", [](auto& b) { b[83] = 4; }, false},
        {"length 0, byte 82 zero", [](auto& b) { b[80] = 0; }, true},
        {"length 0, byte 82 one",
         [](auto& b) {
             b[80] = 0;
             b[82] = 1;
         },
         false},
        {"length 236, byte 82 one", [](auto& b) { b[82] = 1; }, true},
        {"other signature", [](auto& b) { b[0] ^= 1; }, false},
        {"longer signature", [](auto& b) { b[kDeviceProtocolSignature.size()] = 'X'; }, false},
        {"other session id", [](auto& b) { b[40 + 35] ^= 1; }, false},
        {"session id without NUL", [](auto& b) { b[40 + 36] = 'a'; }, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> datagram = Reply();
        c.change(datagram);
        // Padded with zeros to the size of the receive buffer, the form in which the check is
        // given a datagram here.
        datagram.resize(kReceiveBufferSize);
        EXPECT_EQ(socket.IsValidReply(datagram), c.valid) << c.name;
    }
}

TEST_F(DeviceSocketTest, ParseReplyFillsEveryField) {
    CServerProp prop;
    auto reply = Reply();
    ASSERT_TRUE(CDeviceSocket::ParseReply(reply, prop));
    EXPECT_TRUE(prop.IsEqual(ExampleDevice()));

    // An error reply carries no values to take over, so parsing refuses it and must not touch the
    // target.
    CServerProp untouched = ExampleDevice();
    EXPECT_FALSE(CDeviceSocket::ParseReply(Reply(packet::kErrorReply), untouched));
    EXPECT_TRUE(untouched.IsEqual(ExampleDevice()));
}

TEST_F(DeviceSocketTest, ReceivedDatagrams) {
    auto errorReply = [&](const std::string& text, size_t length) {
        auto b = Reply(packet::kErrorReply);
        // Grown first so that the whole text fits, then cut to the wanted length: "disk failure"
        // needs 216 + 12 = 228 bytes, and cutting to 220 leaves "disk".
        b.resize(std::max<size_t>(length, 216 + text.size()));
        std::copy(text.begin(), text.end(), b.begin() + 216);
        b.resize(length);
        return b;
    };
    auto resized = [&](size_t length) {
        auto b = Reply();
        b.resize(length);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> datagram;
        bool failure;
        size_t replies;
        std::vector<std::string> errors;
    };
    // 118 bytes is the shortest reply accepted, as the number ends at byte 117; 1024 is the
    // longest. An error text stops at the packet's end even in a longer datagram: 236 - 216 = 20
    // characters of the 84 sent.
    const std::vector<Case> cases = {
        {"reply", Reply(), false, 1, {}},
        {"empty", {}, false, 0, {}},
        {"117 bytes", resized(117), false, 0, {}},
        {"118 bytes", resized(118), false, 1, {}},
        {"1024 bytes", resized(1024), false, 1, {}},
        {"oversized", resized(1025), false, 0, {}},
        {"foreign",
         [&] {
             auto b = Reply();
             b[41] ^= 1;
             return b;
         }(),
         false,
         0,
         {}},
        {"error reply", errorReply("bad mask", 236), false, 0, {"bad mask"}},
        {"error text without NUL",
         errorReply(std::string(84, 'e'), 300),
         false,
         0,
         {std::string(20, 'e')}},
        {"error text cut by the datagram", errorReply("disk failure", 220), false, 0, {"disk"}},
        {"error reply before its text", errorReply("x", 200), false, 0, {""}},
        {"socket error", {}, true, 0, {std::string(texts::kSocketReceiveFailed)}},
    };
    for (const Case& c : cases) {
        RecordingSink s;
        // Hands over this case's own sink. The session id stays the same across queries, so the
        // replies built above remain valid.
        socket.QueryAll(&s);
        net.Inject(c.datagram, c.failure);
        EXPECT_EQ(s.replies.size(), c.replies) << c.name;
        EXPECT_EQ(s.errors, c.errors) << c.name;
    }
}

// No query or set has handed over a sink yet, so neither a well-formed reply nor a receive failure
// has anywhere to go.
TEST_F(DeviceSocketTest, ReplyBeforeAnySendIsDropped) {
    net.Inject(Reply());
    net.Inject({}, true);
    EXPECT_TRUE(sink.replies.empty());
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(DeviceSocketTest, ShortDatagramLeavesNoOldBytesBehind) {
    socket.QueryAll(&sink);
    auto full = Reply(packet::kErrorReply);
    // Places a text where the next datagram, cut to 200 bytes, has no data. If the buffer kept it,
    // the second error would show the first one's text.
    std::copy_n("old text", 8, full.begin() + 216);
    net.Inject(full);
    auto cut = Reply(packet::kErrorReply);
    cut.resize(200);
    net.Inject(cut);
    ASSERT_EQ(sink.errors.size(), 2u);
    EXPECT_EQ(sink.errors[1], "");
}

// A flood waiting at one read notification: the notification reads its bound and leaves the
// rest, in arrival order, to the next one, so the UI thread gets control back in between.
TEST_F(DeviceSocketTest, OneReadNotificationReadsNoMoreThanItsBound) {
    ASSERT_TRUE(socket.QueryAll(&sink));
    const size_t bound = CDeviceSocket::kMostDatagramsPerReceive;
    // More than one notification may read, yet little enough for a second to finish.
    const size_t burst = bound + 100;
    std::vector<std::string> macs;
    for (size_t i = 1; i <= burst; ++i) {
        const CServerProp device = tools::FakeServerDevice(int(i));
        macs.push_back(device.MacText());
        // Queued without a notification, so the whole burst is waiting when the first Notify
        // comes. Each device has its own MAC, which lets the final comparison reveal a lost,
        // repeated or reordered reply.
        net.Queue(Reply(packet::kReply, device));
    }
    net.Notify();
    EXPECT_EQ(sink.replies.size(), bound);
    EXPECT_EQ(net.Waiting(), burst - bound);
    net.Notify();
    EXPECT_EQ(net.Waiting(), 0u);
    std::vector<std::string> got;
    for (const CServerProp& reply : sink.replies) got.push_back(reply.MacText());
    EXPECT_EQ(got, macs);
    EXPECT_TRUE(sink.errors.empty());
}
