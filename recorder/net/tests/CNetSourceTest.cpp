/*
 * Tests the network source without a network. A fake socket records the host, port and sent bytes,
 * and the tests call its notifications by hand. Init comes first, then Open, then OnConnect, which
 * sends the request; after that, incoming bytes are drained by repeated readable notifications.
 * Results are read from the messages posted to a window and the pictures collected by the next
 * stage. The Base64 and URL helpers and the handling of a damaged channel table are tested here
 * too.
 */
#include "recorder/CEventSink.h"
#include "recorder/CNetSource.h"
#include "recorder/ChannelTable.h"
#include "recorder/ChannelTableFile.h"
#include "recorder/RecorderMessages.h"
#include <recordertest/FakeStreamSocket.h>
#include <recordertest/PipelineFakes.h>
#include <recordertest/StreamFixtures.h>
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace recorder;
using namespace recorder::test;

namespace {

// Starts from the defaults for channel 0 and replaces host and port. The port stays text, so tests
// can store values that are not valid numbers.
CHANNEL_INFO recordWith(const std::string& host, const std::string& port = "80") {
    CHANNEL_INFO record;
    ChannelTable::setDefaults(record, 0, "kiwi");
    setFieldText(record.Host, host);
    setFieldText(record.Port, port);
    return record;
}

// A source at the head of a two-stage chain, with its sink bound to a recording window.
struct LiveChain {
    // The record is copied into the chain, and it is the copy's address that the sink is bound to.
    // A later change to the caller's record has no effect on the chain.
    explicit LiveChain(CHANNEL_INFO recordIn)
        : record(recordIn), window(loop), source(socket.factory()) {
        source.SetNext(&stage);
        sink.Bind(&record, &source, window.handle());
    }
    bool start() { return source.Init(&record) && source.Open(&sink); }
    // Runs the loop first, because events are posted and not delivered directly. The list is not
    // cleared between calls, so it holds everything since the chain was built.
    std::vector<uint32_t> events() {
        loop.runPending();
        std::vector<uint32_t> codes;
        for (const PostedMessage& message : window.posted) {
            EXPECT_EQ(message.message, WM_NET_EVENT);
            EXPECT_EQ(message.lParam, reinterpret_cast<intptr_t>(&record));
            codes.push_back(uint32_t(message.wParam));
        }
        return codes;
    }
    // Members are built in this order: the loop must exist before the window, and the socket state
    // before the source takes its factory. Destruction runs backwards, so the source and its pool
    // go before the stage, and a frame the stage still keeps would outlive its pool.
    CHANNEL_INFO record;
    FakeSocketState socket;
    platform::FakeEventLoop loop;
    RecordingWindow window;
    CEventSink sink;
    CollectingStage stage;
    CNetSource source;
};

} // namespace

TEST(CImageSocket, EncodeBase64AsRfc2045) {
    // The rows cover inputs with one, two and no bytes left over after groups of three, and bytes
    // above 0x7F. For "f", 0x66 splits into 25 and 32, giving 'Z' and 'g' and then two padding
    // signs.
    std::pair<std::string, std::string> rows[] = {{"", ""},
                                                  {"f", "Zg=="},
                                                  {"fo", "Zm8="},
                                                  {"foo", "Zm9v"},
                                                  {"foobar", "Zm9vYmFy"},
                                                  {":", "Og=="},
                                                  {"root:kiwi", "cm9vdDpraXdp"},
                                                  {"admin:p:@/%\xe9x", "YWRtaW46cDpALyXpeA=="},
                                                  {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto& [input, expected] : rows) {
        // Starting with text in the output shows that the encoder appends and does not overwrite.
        std::string output = "prefix";
        CImageSocket::EncodeBase64(input, output);
        EXPECT_EQ(output, "prefix" + expected) << input;
    }
}

TEST(CImageSocket, EscapeUrlOnlyEscapesSpaces) {
    std::string output;
    // "%41" passes through untouched: percent signs are not escaped again, so a path that is
    // already escaped keeps its meaning.
    CImageSocket::EscapeUrl("/get image?a=b c&d=%41", output);
    EXPECT_EQ(output, "/get%20image?a=b%20c&d=%41");
}

// One row of the request test: edit changes a default record, and the other fields say where the
// source must connect and the exact bytes it must send.
struct RequestCase {
    const char* name;
    std::function<void(CHANNEL_INFO&)> edit;
    std::string host;
    uint16_t port;
    std::string request;
};

class CNetSourceRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(CNetSourceRequest, SendsExactlyTheseBytes) {
    CHANNEL_INFO record = recordWith("192.168.1.10");
    GetParam().edit(record);
    LiveChain chain(record);
    ASSERT_TRUE(chain.start());
    EXPECT_EQ(chain.socket.host, GetParam().host);
    EXPECT_EQ(chain.socket.port, GetParam().port);
    // Nothing may be sent by Open itself; the request goes out only once the connection is
    // reported as made.
    EXPECT_EQ(chain.socket.sent, "");
    chain.socket.events->OnConnect(0);
    EXPECT_EQ(chain.socket.sent, GetParam().request);
    EXPECT_EQ(chain.events(), std::vector<uint32_t>{NET_EVENT_CONNECT});
    // The login never appears in the URL.
    EXPECT_EQ(chain.source.GetUrl().find('@'), std::string::npos);
}

// GoogleTest finds this by argument lookup and prints the case name in failures instead of a dump
// of the object's bytes.
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Records, CNetSourceRequest,
    ::testing::Values(
        RequestCase{"DefaultRecord", [](CHANNEL_INFO&) {}, "192.168.1.10", 80,
                    expectedRequest("/getimage?camera=1&fmt=sif", "cm9vdDpraXdp")},
        RequestCase{"RateThreeSizeZero",
                    [](CHANNEL_INFO& r) {
                        // Rows count from 0: rate row 3 is "&delay=10" and size row 0 is
                        // "&fmt=full". The rate goes before the size in the URL.
                        r.FrameRate = 3;
                        r.ImageSize = 0;
                    },
                    "192.168.1.10", 80,
                    expectedRequest("/getimage?camera=1&delay=10&fmt=full", "cm9vdDpraXdp")},
        RequestCase{"EmptyCredentials",
                    [](CHANNEL_INFO& r) {
                        setFieldText(r.User, "");
                        setFieldText(r.Password, "");
                    },
                    "192.168.1.10", 80, expectedRequest("/getimage?camera=1&fmt=sif", "Og==")},
        RequestCase{"PasswordWithUrlCharactersAndHighByte",
                    [](CHANNEL_INFO& r) {
                        setFieldText(r.User, "admin");
                        setFieldText(r.Password, "p:@/%\xe9x");
                    },
                    "192.168.1.10", 80,
                    expectedRequest("/getimage?camera=1&fmt=sif", "YWRtaW46cDpALyXpeA==")},
        RequestCase{"CameraFourPortAndSlowestRate",
                    [](CHANNEL_INFO& r) {
                        // These are the last usable rows of the three tables: camera row 3 is
                        // "camera=4", rate row 9 is "&delay=997" and size row 2 is "&fmt=qsif".
                        r.Camera = 3;
                        r.FrameRate = 9;
                        r.ImageSize = 2;
                        setFieldText(r.Port, "8080");
                        setFieldText(r.Host, "camera-7.local");
                    },
                    "camera-7.local", 8080,
                    expectedRequest("/getimage?camera=4&delay=997&fmt=qsif", "cm9vdDpraXdp")},
        RequestCase{"EmptyPortMeans80", [](CHANNEL_INFO& r) { setFieldText(r.Port, ""); },
                    "192.168.1.10", 80,
                    expectedRequest("/getimage?camera=1&fmt=sif", "cm9vdDpraXdp")}),
    [](const auto& info) { return std::string(info.param.name); });

// Hosts with URL delimiters, blanks, line breaks, percent signs or control characters are refused,
// since they could change the URL or add header lines. Ports must be plain digits from 1 to 65535,
// so "80x", "-1" and " 80" fail as well as 0 and 65536.
TEST(CNetSource, HostsAndPortsThatCannotMakeAUrlFailToOpenSilently) {
    std::pair<std::string, std::string> rows[] = {
        {"", "80"},        {"cam/x", "80"},       {"user@cam", "80"},
        {"cam era", "80"}, {"cam\r\nX: y", "80"}, {"cam%2fx", "80"},
        {"cam\x7f", "80"}, {"cam", "0"},          {"cam", "65536"},
        {"cam", "80x"},    {"cam", "-1"},         {"cam", " 80"},
        {"cam", "999999"}};
    for (const auto& [host, port] : rows) {
        LiveChain chain(recordWith(host, port));
        // Init passes because host and port are not judged there; the refusal comes from Open,
        // before a socket is created.
        ASSERT_TRUE(chain.source.Init(&chain.record));
        EXPECT_FALSE(chain.source.Open(&chain.sink)) << host << ":" << port;
        EXPECT_EQ(chain.socket.created, 0);
        EXPECT_TRUE(chain.events().empty());
    }
}

TEST(CNetSource, RowsOutsideTheirTablesFailInit) {
    // Puts one field at a time out of range, in the order camera, size, rate, so each check is
    // proved separately.
    for (int field = 0; field < 3; ++field) {
        CHANNEL_INFO record = recordWith("cam");
        (field == 0   ? record.Camera
         : field == 1 ? record.ImageSize
                      : record.FrameRate) = 0x7FFFFFFF;
        LiveChain chain(record);
        EXPECT_FALSE(chain.source.Init(&chain.record));
        // No chunks means that Init gave up before allocating the frame pool.
        EXPECT_EQ(chain.source.GetPool().GetChunkCount(), 0u);
    }
}

TEST(CNetSource, ChainThatCannotOpenCreatesNoSocket) {
    CHANNEL_INFO record = recordWith("cam");
    FakeSocketState socket;
    CNetSource source(socket.factory());
    // The argument makes this stage refuse to open. The stages after the source are therefore
    // opened before the socket is created, and a refusal there costs no connection.
    CollectingStage refusing(true);
    source.SetNext(&refusing);
    ASSERT_TRUE(source.Init(&record));
    EXPECT_FALSE(source.Open(nullptr));
    EXPECT_EQ(socket.created, 0);
}

TEST(CNetSource, ConnectFailingAtOnceClosesTheSocketAndPostsNothing) {
    LiveChain chain(recordWith("cam"));
    chain.socket.connectSucceeds = false;
    // The caller learns of the failure from the return value, so no event is posted on top of it.
    // The socket had already been created and has to be closed again.
    EXPECT_FALSE(chain.start());
    EXPECT_TRUE(chain.socket.closed);
    EXPECT_TRUE(chain.events().empty());
}

// Each row triggers one notification on a fresh chain and lists the events it must cause.
// OnConnect(0) is not called first, so no connect event appears in the lists. A host that cannot
// be resolved posts nothing, unlike other connect errors.
TEST(CNetSource, SocketNotificationsBecomeNetEvents) {
    struct Row {
        const char* name;
        std::function<void(FakeSocketState&)> act;
        std::vector<uint32_t> events;
    } rows[] = {
        {"refused", [](FakeSocketState& s) { s.events->OnConnect(111); }, {NET_EVENT_ERROR}},
        {"unresolved", [](FakeSocketState& s) { s.events->OnConnect(kSocketHostNotFound); }, {}},
        {"peer closed", [](FakeSocketState& s) { s.events->OnClose(0); }, {NET_EVENT_CLOSE}},
        {"receive error",
         [](FakeSocketState& s) {
             s.receiveFails = true;
             s.notifyReadable();
         },
         {NET_EVENT_ERROR}},
        {"receive of 0",
         [](FakeSocketState& s) {
             s.peerClosed = true;
             s.notifyReadable();
         },
         {NET_EVENT_CLOSE}},
        {"nothing to read", [](FakeSocketState& s) { s.notifyReadable(); }, {}},
    };
    for (const Row& row : rows) {
        LiveChain chain(recordWith("cam"));
        ASSERT_TRUE(chain.start());
        // Acts directly on the socket state; the resulting messages become visible when events()
        // runs the loop.
        row.act(chain.socket);
        EXPECT_EQ(chain.events(), row.events) << row.name;
        EXPECT_FALSE(chain.socket.closed) << row.name; // the controller stops the channel
    }
}

TEST(CNetSource, OneReceiveOfAtMost2003BytesPerNotification) {
    LiveChain chain(recordWith("cam"));
    ASSERT_TRUE(chain.start());
    chain.socket.events->OnConnect(0);
    chain.socket.incoming =
        multipartHeader() + multipartPart("7d30c0f 0e1e2d 32 5", fakeJpeg(5000));
    // Taken before the first notification, because each receive removes bytes from incoming.
    size_t total = chain.socket.incoming.size();
    chain.socket.notifyReadable();
    EXPECT_EQ(chain.socket.receiveCalls, 1);
    EXPECT_EQ(chain.socket.incoming.size(), total - 2003);
    while (!chain.socket.incoming.empty()) chain.socket.notifyReadable();
    // Division rounded up: 6009 bytes need 3 receives, while 6010 need 4.
    EXPECT_EQ(chain.socket.receiveCalls, int((total + 2002) / 2003));
    ASSERT_EQ(chain.stage.pictures.size(), 1u);
    EXPECT_EQ(chain.stage.pictures[0].bytes, fakeJpeg(5000));
    EXPECT_EQ(chain.stage.pictures[0].stampWord, 5u);
}

TEST(CNetSource, PicturesArriveInOrderAndThePoolRefillsAfterTeardown) {
    LiveChain chain(recordWith("cam"));
    ASSERT_TRUE(chain.start());
    chain.socket.events->OnConnect(0);
    chain.socket.incoming = multipartHeader();
    // Thirty pictures are more than the pool's frames, so they can all arrive only if frames
    // return to the pool and are used again.
    for (int i = 0; i < 30; ++i)
        chain.socket.incoming +=
            multipartPart("7d30c0f 0e1e2d 32 " + std::to_string(i), fakeJpeg(3000 + i));
    while (!chain.socket.incoming.empty()) chain.socket.notifyReadable();
    ASSERT_EQ(chain.stage.pictures.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(chain.stage.pictures[i].bytes, fakeJpeg(3000 + i)) << i;
    // At most the parser's frame is out while the chain is idle.
    EXPECT_EQ(chain.source.GetPool().GetFreeCount(), kFrameCount - 1);
    chain.source.Close();
    EXPECT_TRUE(chain.socket.closed);
    // Closing the source also closes the stage after it, which must let go of its sink.
    EXPECT_EQ(chain.stage.GetSink(), nullptr);
}

TEST(CNetSource, AStageThatKeepsFramesOnlyCostsPictures) {
    LiveChain chain(recordWith("cam"));
    // The stage now holds on to each frame it gets, so nothing returns to the pool and it runs
    // dry.
    chain.stage.keepFrames = true;
    ASSERT_TRUE(chain.start());
    chain.socket.events->OnConnect(0);
    chain.socket.incoming = multipartHeader();
    // Of these fifteen pictures nine are delivered and the other six are lost, without an error or
    // a stalled stream.
    for (int i = 0; i < 15; ++i)
        chain.socket.incoming += multipartPart("1 2 3 " + std::to_string(i), fakeJpeg(100));
    while (!chain.socket.incoming.empty()) chain.socket.notifyReadable();
    // Nine frames were handed on; the tenth stays with the parser and is refilled.
    EXPECT_EQ(chain.stage.kept.size(), 9u);
    EXPECT_EQ(chain.source.GetPool().GetFreeCount(), 0u);
    // Gives the nine frames back, after which delivery has to resume.
    chain.stage.kept.clear();
    // No header is sent again: the parser is still in the same multipart answer and needs just the
    // next part.
    chain.socket.incoming = multipartPart("1 2 3 99", fakeJpeg(100));
    while (!chain.socket.incoming.empty()) chain.socket.notifyReadable();
    EXPECT_EQ(chain.stage.kept.size(), 1u);
    // "99" is read as hex, hence 0x99. The last picture being this one also shows that no older
    // picture was delivered late.
    EXPECT_EQ(chain.stage.pictures.back().stampWord, 0x99u);
    chain.stage.kept.clear(); // frames go back before their source's pool is freed
}

TEST(CNetSource, DestroyingTheSourceReturnsEveryFrame) {
    FakeSocketState socket;
    CHANNEL_INFO record = recordWith("cam");
    auto source = std::make_unique<CNetSource>(socket.factory());
    ASSERT_TRUE(source->Init(&record));
    // A source may be opened without a sink; events then have no receiver, but data still flows.
    ASSERT_TRUE(source->Open(nullptr));
    socket.events->OnConnect(0);
    socket.incoming = multipartHeader() + "Stamp: 1 2 3 4\n\n" + std::string(1000, 'x'); // mid-part
    socket.notifyReadable();
    source.reset(); // ASan: the parser's frame goes back before the pool is freed
    EXPECT_TRUE(socket.closed);
}

TEST(CNetSource, ADamagedTableStartsNoChannelAndIsSavedBackUnchanged) {
    ChannelTable table;
    std::vector<uint8_t> damaged(kChannelTableSize, 0xFF); // no NUL anywhere, every row far out
    // Loading accepts the image as it is, bad values included; the checks come later, when a
    // channel is used.
    ASSERT_TRUE(loadChannelTableImage(table, damaged));
    for (size_t channel = 0; channel < table.size(); ++channel) {
        // Without a NUL the text ends at the size of the field, so reading it does not run on into
        // the next field.
        EXPECT_EQ(fieldText(table[channel].Host).size(), kChannelTextSize);
        EXPECT_EQ(buildCameraUrl(table[channel]), "");
        FakeSocketState socket;
        CNetSource source(socket.factory());
        EXPECT_FALSE(source.Init(&table[channel]));
    }
    auto bytes = table.bytes();
    // Neither loading nor the failed starts may repair or alter the table, so the bytes must match
    // the input exactly.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), damaged);
}

TEST(CNetSource, UnterminatedHostWithValidRowsStillFailsToOpen) {
    CHANNEL_INFO record = recordWith("cam");
    std::memset(record.Host, 'h', sizeof record.Host); // 260 letters, no NUL: too long to crack
    LiveChain chain(record);
    // The table rows are valid, so Init has no reason to refuse; the overlong host is noticed when
    // Open builds the URL.
    ASSERT_TRUE(chain.source.Init(&chain.record));
    EXPECT_FALSE(chain.source.Open(&chain.sink));
    EXPECT_EQ(chain.socket.created, 0);
}
