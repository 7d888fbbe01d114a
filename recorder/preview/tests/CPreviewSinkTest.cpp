/*
 * Drives a preview sink against a fake socket, a fake event loop and a recording window, so a
 * connection runs without any network. Bind joins the channel record, the preview and the window
 * handle; the socket's events then report the connection, and bytes placed in its incoming buffer
 * come out as a decoded picture in the preview. The order matters: bind first, then the connect
 * event, then the multipart header, then the parts.
 */
#include "recorder/preview/CPreviewSink.h"

#include "recorder/ChannelTable.h"
#include "recorder/RecorderMessages.h"
#include <recordertest/FakeStreamSocket.h>
#include <recordertest/PipelineFakes.h>
#include <recordertest/PlaybackFixtures.h>
#include <recordertest/StreamFixtures.h>
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

using namespace recorder;
using namespace recorder::test;

namespace {

struct SettingsPreview {
    SettingsPreview() : window(loop), sink(socket.factory()) {
        ChannelTable::setDefaults(record, 2, "kiwi");
        setFieldText(record.Host, "cam");
        preview.Setup("Gate", 0, true);
    }
    bool bind() { return sink.Bind(&record, &preview, window.handle()); }
    // Appends to what is already waiting, so a multipart header set beforehand is read first. The
    // loop ends only when the reader has taken every byte, so a source must be bound before this
    // is called.
    void feed(const std::string& jpeg, const std::string& stampLine) {
        socket.incoming += multipartPart(stampLine, jpeg);
        while (!socket.incoming.empty()) socket.notifyReadable();
    }
    // The sink is declared last, so it is destroyed first, while the preview, window and socket it
    // was given still exist.
    CHANNEL_INFO record{};
    FakeSocketState socket;
    platform::FakeEventLoop loop;
    RecordingWindow window;
    TestPreview preview;
    CPreviewSink sink;
};

std::string asText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(CPreviewSink, BindConnectsTheRecordAndPicturesReachThePreview) {
    SettingsPreview settings;
    ASSERT_TRUE(settings.bind());
    ASSERT_NE(settings.sink.GetSource(), nullptr);
    EXPECT_EQ(settings.sink.GetSource()->GetNext(), &settings.preview);
    EXPECT_EQ(settings.socket.host, "cam");
    settings.socket.events->OnConnect(0);
    // The connect result reaches the window through the loop, so the message is looked for only
    // after the pending work has run.
    settings.loop.runPending();
    ASSERT_EQ(settings.window.posted.size(), 1u);
    EXPECT_EQ(settings.window.posted[0].wParam, NET_EVENT_CONNECT);

    settings.socket.incoming = multipartHeader();
    settings.feed(asText(testJpeg(40, 24)), "7d30c0f 0e1e2d 32 5");
    EXPECT_EQ(settings.preview.GetDecodeCount(), 1u);
    EXPECT_EQ(settings.preview.GetPicture().width, 40);
}

TEST(CPreviewSink, UnbindEndsTheConnectionAndKeepsThePicture) {
    SettingsPreview settings;
    ASSERT_TRUE(settings.bind());
    settings.socket.events->OnConnect(0);
    settings.socket.incoming = multipartHeader();
    settings.feed(asText(testJpeg(40, 24)), "7d30c0f 0e1e2d 32 5");
    settings.sink.Unbind();
    EXPECT_TRUE(settings.socket.closed);
    EXPECT_EQ(settings.sink.GetSource(), nullptr);
    EXPECT_EQ(settings.sink.GetRecord(), nullptr);
    EXPECT_TRUE(settings.preview.GetPicture().isValid()) << "a stopped preview stays as it was";
    ASSERT_TRUE(settings.bind()) << "and it can be bound again";
    // Each of the two binds made its own socket; the closed one is not reused.
    EXPECT_EQ(settings.socket.created, 2);
}

TEST(CPreviewSink, FailuresLeaveTheSinkUnbound) {
    struct Row {
        const char* name;
        void (*spoil)(SettingsPreview&);
    } rows[] = {
        {"camera row outside its table", [](SettingsPreview& s) { s.record.Camera = 99; }},
        {"host that cannot make a URL",
         [](SettingsPreview& s) { setFieldText(s.record.Host, "a b"); }},
        {"connect fails at once", [](SettingsPreview& s) { s.socket.connectSucceeds = false; }},
    };
    for (const Row& row : rows) {
        SettingsPreview settings;
        // Spoiled before the bind, because Bind is what reads the record and starts the
        // connection.
        row.spoil(settings);
        EXPECT_FALSE(settings.bind()) << row.name;
        EXPECT_EQ(settings.sink.GetSource(), nullptr) << row.name;
        EXPECT_EQ(settings.sink.GetTarget(), nullptr) << row.name;
    }
}
