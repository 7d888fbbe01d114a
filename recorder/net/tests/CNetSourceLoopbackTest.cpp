// The camera client end to end on 127.0.0.1: the platform socket on a hand-run event loop
// against scripted fake cameras.
#include "recorder/CEventSink.h"
#include "recorder/CNetSource.h"
#include "recorder/ChannelTable.h"
#include "recorder/PlatformStreamSocket.h"
#include "recorder/RecorderMessages.h"
#include <recordertest/FakeCamera.h>
#include <recordertest/PipelineFakes.h>
#include <recordertest/StreamFixtures.h>
#include "platform/FakeEventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace recorder;
using namespace recorder::test;

namespace {

// Longest wait for a channel to end; the assertions around runUntil turn a timeout into a test
// failure.
constexpr uint32_t kWaitMs = 10000;

// One channel: a source on the loop, a collecting stage after it, events to a window.
struct LoopbackChannel {
    // The record must be filled in before start(), which passes it to Init. The sink gets the
    // record's address as well, and that address comes back in the lParam of posted events.
    LoopbackChannel(platform::FakeEventLoop& loop, uint16_t port, uint32_t channel = 0)
        : window(loop), source(platformSocketFactory(loop)) {
        ChannelTable::setDefaults(record, channel, "kiwi");
        setFieldText(record.Host, "127.0.0.1");
        setFieldText(record.Port, std::to_string(port));
        source.SetNext(&stage);
        sink.Bind(&record, &source, window.handle());
    }
    // Open runs only if Init succeeded, so a record that Init refuses never reaches the connect
    // step.
    bool start() { return source.Init(&record) && source.Open(&sink); }
    std::vector<uint32_t> events() const {
        std::vector<uint32_t> codes;
        for (const PostedMessage& message : window.posted)
            codes.push_back(uint32_t(message.wParam));
        return codes;
    }
    // Any code other than the connect event counts as the end, so a close and an error both stop
    // the wait. A test that cares which one it was compares events() afterwards.
    bool ended() const {
        auto codes = events();
        return std::any_of(codes.begin(), codes.end(),
                           [](uint32_t c) { return c != NET_EVENT_CONNECT; });
    }

    // Declaration order matters. The source is declared last and so destroyed first, while the
    // stage, sink, window and record it was wired to still exist.
    CHANNEL_INFO record;
    RecordingWindow window;
    CEventSink sink;
    CollectingStage stage;
    CNetSource source;
};

} // namespace

TEST(CNetSourceLoopback, SinglePictureAnswerThenClose) {
    platform::FakeEventLoop loop;
    std::string jpeg = fakeJpeg(5000);
    FakeCamera camera(
        {FakeCamera::send(singlePictureAnswer("junk" + jpeg + "more")), FakeCamera::close()});
    LoopbackChannel channel(loop, camera.port());
    ASSERT_TRUE(channel.start());
    ASSERT_TRUE(loop.runUntil([&] { return channel.ended(); }, kWaitMs));
    EXPECT_EQ(camera.request(), expectedRequest("/getimage?camera=1&fmt=sif", "cm9vdDpraXdp"));
    ASSERT_EQ(channel.stage.pictures.size(), 1u);
    // The "junk" before the picture and the "more" after it must both be cut away, leaving exactly
    // the JPEG bytes.
    EXPECT_EQ(channel.stage.pictures[0].bytes, jpeg);
    EXPECT_EQ(channel.events(), (std::vector<uint32_t>{NET_EVENT_CONNECT, NET_EVENT_CLOSE}));
    EXPECT_EQ(channel.window.posted[0].lParam, reinterpret_cast<intptr_t>(&channel.record));
}

TEST(CNetSourceLoopback, TrickledMultipartArrivesWholeAndInOrder) {
    platform::FakeEventLoop loop;
    std::vector<FakeCamera::Action> script{FakeCamera::send(multipartHeader())};
    std::string all;
    for (int i = 0; i < 12; ++i)
        all += multipartPart("7d30c0f 0e1e2d 32 " + std::to_string(i), fakeJpeg(2500 + 100 * i));
    // Uneven pieces with pauses, so parts and patterns straddle receives.
    for (size_t at = 0; at < all.size(); at += 1777) {
        // The smallest picture is asked for at 2500 bytes, more than one 1777-byte piece, so a
        // picture needs several sends. substr shortens the last piece by itself.
        script.push_back(FakeCamera::send(all.substr(at, 1777)));
        script.push_back(FakeCamera::pause(1));
    }
    script.push_back(FakeCamera::close());
    FakeCamera camera(script);
    LoopbackChannel channel(loop, camera.port());
    ASSERT_TRUE(channel.start());
    ASSERT_TRUE(loop.runUntil([&] { return channel.ended(); }, kWaitMs));
    ASSERT_EQ(channel.stage.pictures.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(channel.stage.pictures[i].bytes, fakeJpeg(2500 + 100 * i));
        // The counter is written in decimal but read as hex. Picture 9 gives 9, picture 10 is sent
        // as "10" and gives 0x10, and picture 11 gives 0x11.
        EXPECT_EQ(channel.stage.pictures[i].stampWord, uint32_t(i < 10 ? i : 0x10 + i - 10));
    }
    EXPECT_EQ(channel.events().back(), NET_EVENT_CLOSE);
}

TEST(CNetSourceLoopback, RefusedConnectionIsAnError) {
    platform::FakeEventLoop loop;
    LoopbackChannel channel(loop, FakeCamera::closedPort());
    // Starting still succeeds, because the refusal is reported later through the loop. The error
    // is then the single event, with no connect event before it.
    ASSERT_TRUE(channel.start());
    ASSERT_TRUE(loop.runUntil([&] { return channel.ended(); }, kWaitMs));
    EXPECT_EQ(channel.events(), std::vector<uint32_t>{NET_EVENT_ERROR});
}

TEST(CNetSourceLoopback, ResetAfterAPictureEndsTheConnection) {
    platform::FakeEventLoop loop;
    // The pause gives the client time to read the picture first, since a TCP reset can discard
    // bytes that were received but not yet read.
    FakeCamera camera(
        {FakeCamera::send(multipartHeader() + multipartPart("1 2 3 4", fakeJpeg(300))),
         FakeCamera::pause(50), FakeCamera::reset()});
    LoopbackChannel channel(loop, camera.port());
    ASSERT_TRUE(channel.start());
    ASSERT_TRUE(loop.runUntil([&] { return channel.ended(); }, kWaitMs));
    // The condition is never true, so the loop keeps running for the 50 ms and a second closing
    // event would have time to show up.
    loop.runUntil([] { return false; }, 50);
    EXPECT_EQ(channel.stage.pictures.size(), 1u);
    // A reset is the socket's close with an error, as on Windows, and is told once.
    EXPECT_EQ(channel.events(), (std::vector<uint32_t>{NET_EVENT_CONNECT, NET_EVENT_CLOSE}));
}

TEST(CNetSourceLoopback, UnauthorisedAnswerYieldsNoPicture) {
    platform::FakeEventLoop loop;
    FakeCamera camera({FakeCamera::unauthorized()});
    LoopbackChannel channel(loop, camera.port());
    ASSERT_TRUE(channel.start());
    ASSERT_TRUE(loop.runUntil([&] { return channel.ended(); }, kWaitMs));
    EXPECT_TRUE(channel.stage.pictures.empty());
    // A refused login is not reported as an error: the window sees an ordinary connect and close,
    // and the missing picture is the only difference.
    EXPECT_EQ(channel.events(), (std::vector<uint32_t>{NET_EVENT_CONNECT, NET_EVENT_CLOSE}));
}

TEST(CNetSourceLoopback, SilentCameraOnlyConnectsAndCloseStopsEverything) {
    platform::FakeEventLoop loop;
    FakeCamera camera({FakeCamera::silent()});
    LoopbackChannel channel(loop, camera.port());
    ASSERT_TRUE(channel.start());
    // Both conditions are needed, because the camera's receipt of the request and the posted
    // connect event are separate steps that can finish in either order.
    ASSERT_TRUE(loop.runUntil(
        [&] { return !camera.request().empty() && !channel.events().empty(); }, kWaitMs));
    loop.runUntil([] { return false; }, 100);
    EXPECT_EQ(channel.events(), std::vector<uint32_t>{NET_EVENT_CONNECT});
    // Closing from this side posts nothing. The extra loop time afterwards would reveal a late
    // close event.
    channel.source.Close();
    loop.runUntil([] { return false; }, 50);
    EXPECT_EQ(channel.events(), std::vector<uint32_t>{NET_EVENT_CONNECT});
}

TEST(CNetSourceLoopback, SixteenCamerasAtOnceDeliverEveryPictureInOrder) {
    platform::FakeEventLoop loop;
    constexpr int kChannels = 16, kPictures = 25;
    std::vector<std::unique_ptr<FakeCamera>> cameras;
    // Channels are held by pointer because each one wires up the addresses of its own members,
    // which must not move when the vector grows. They are also destroyed before the cameras and
    // the loop.
    std::vector<std::unique_ptr<LoopbackChannel>> channels;
    for (int c = 0; c < kChannels; ++c) {
        std::string stream = multipartHeader();
        // Each channel has its own fill letter, 'a' to 'p', and each picture its own length, so a
        // picture that is swapped, lost or delivered to the wrong channel fails the byte
        // comparison.
        for (int i = 0; i < kPictures; ++i)
            stream += multipartPart("1 2 3 " + std::to_string(c * 100 + i),
                                    fakeJpeg(4000 + i, char('a' + c)));
        cameras.push_back(std::make_unique<FakeCamera>(
            std::vector{FakeCamera::send(stream), FakeCamera::close()}));
        channels.push_back(
            std::make_unique<LoopbackChannel>(loop, cameras.back()->port(), uint32_t(c)));
        // Every connection is started before the loop is run below, so the sixteen streams are
        // handled side by side and not one after another.
        ASSERT_TRUE(channels.back()->start());
    }
    ASSERT_TRUE(loop.runUntil(
        [&] {
            return std::all_of(channels.begin(), channels.end(),
                               [](auto& ch) { return ch->ended(); });
        },
        kWaitMs));
    for (int c = 0; c < kChannels; ++c) {
        auto& pictures = channels[c]->stage.pictures;
        ASSERT_EQ(pictures.size(), size_t(kPictures)) << "channel " << c;
        for (int i = 0; i < kPictures; ++i)
            EXPECT_EQ(pictures[i].bytes, fakeJpeg(4000 + i, char('a' + c)));
        // The one frame not in the pool is the parser's, which it still holds after the peer has
        // closed.
        EXPECT_EQ(channels[c]->source.GetPool().GetFreeCount(), kFrameCount - 1);
    }
}
