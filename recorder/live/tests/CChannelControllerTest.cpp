/*
 * Runs a channel controller against a fake socket and an in-memory disk and checks how it builds,
 * feeds and tears down its chain. Frames travel from the network source to the stage that stands
 * for the window, then to the controller and on to the writer. The rig's start calls Start and
 * then OpenSource, and the tests then raise socket events by hand. What was recorded is read back
 * only after Stop.
 */
#include "recorder/CChannelController.h"
#include "recorder/CDbtReader.h"
#include "recorder/CDbtWriter.h"
#include "recorder/CNetSource.h"
#include "recorder/ChannelTable.h"
#include <recordertest/FakeStreamSocket.h>
#include <recordertest/PipelineFakes.h>
#include <recordertest/StreamFixtures.h>
#include "platform/FakeEventLoop.h"
#include "platform/MemoryFileSystem.h"

#include <gtest/gtest.h>

using namespace recorder;
using namespace recorder::test;

namespace {

struct ControllerRig {
    ControllerRig() : window(loop), controller(socket.factory(), disk) {
        ChannelTable::setDefaults(record, 0, "kiwi");
        setFieldText(record.Host, "camera.test");
        setFieldText(record.FilePath, "/m/chl1.dbt");
        record.MaxSizeMB = 1;
    }
    bool start() {
        return controller.Start(&record, &stage, window.handle()) && controller.OpenSource();
    }
    // Each notification may take only part of the bytes, so it is repeated until none are left.
    // The loop ends only if the chain reads them, so the controller must be started and its source
    // open.
    void feed(const std::string& bytes) {
        socket.incoming += bytes;
        while (!socket.incoming.empty()) socket.notifyReadable();
    }
    // The order of these members matters: window is built from loop, and controller from socket
    // and disk, so those come first. Destruction runs the other way round, so the controller goes
    // before everything it was given.
    platform::MemoryFileSystem disk;
    platform::FakeEventLoop loop;
    RecordingWindow window;
    FakeSocketState socket;
    CHANNEL_INFO record;
    CollectingStage stage; // stands for the channel window
    CChannelController controller;
};

} // namespace

TEST(CChannelController, StartBuildsTheChainAndStopTearsItDown) {
    ControllerRig rig;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.controller.IsStarted());
    CNetSource* source = rig.controller.GetSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetNext(), &rig.stage);
    EXPECT_EQ(rig.stage.GetNext(), &rig.controller);
    EXPECT_EQ(rig.controller.GetNext(), rig.controller.GetWriter());
    // The rig asks for 1 MB, which is below the smallest limit, so the controller works with the
    // smallest one instead.
    EXPECT_EQ(rig.controller.GetRecordingLimit(), kSmallestRecordingLimit);
    EXPECT_EQ(rig.socket.host, "camera.test");

    rig.controller.Stop();
    EXPECT_FALSE(rig.controller.IsStarted());
    EXPECT_EQ(rig.controller.GetSource(), nullptr);
    EXPECT_EQ(rig.controller.GetWriter(), nullptr);
    EXPECT_EQ(rig.stage.GetNext(), nullptr);
    EXPECT_EQ(rig.controller.GetNext(), nullptr);
    EXPECT_TRUE(rig.socket.closed);
    EXPECT_EQ(rig.controller.GetRecord(), nullptr);
    rig.controller.Stop(); // safe when stopped
}

TEST(CChannelController, StartFailuresLeaveItStopped) {
    struct Case {
        const char* what;
        std::function<void(CHANNEL_INFO&)> spoil;
        const char* failure;
    } cases[] = {
        {"camera row outside its table", [](CHANNEL_INFO& r) { r.Camera = 99; },
         "Channel start failed: the camera settings are not valid."},
        {"no recording path", [](CHANNEL_INFO& r) { setFieldText(r.FilePath, ""); },
         "Channel start failed: \"\" cannot be written."},
    };
    for (const Case& c : cases) {
        ControllerRig rig;
        // Each case spoils one field of an otherwise good record in a fresh rig, so the failure
        // text can only come from that field.
        c.spoil(rig.record);
        EXPECT_FALSE(rig.controller.Start(&rig.record, &rig.stage, rig.window.handle())) << c.what;
        EXPECT_FALSE(rig.controller.IsStarted()) << c.what;
        EXPECT_EQ(rig.controller.GetSource(), nullptr) << c.what;
        EXPECT_EQ(rig.controller.GetWriter(), nullptr) << c.what;
        EXPECT_FALSE(rig.controller.OpenSource()) << c.what;
        EXPECT_EQ(rig.controller.TakeFrameCount(), 0u) << c.what;
        EXPECT_EQ(rig.controller.GetStartFailure(), c.failure) << c.what;
    }
}

TEST(CChannelController, CountsEveryFrameAndRecordsOnlyStampedOnesWhileRecording) {
    ControllerRig rig;
    ASSERT_TRUE(rig.start());
    rig.socket.events->OnConnect(0);
    // This frame arrives before recording is switched on: it is counted and reaches the stage but
    // is not stored. That is why 3 frames are counted below and only 2 are read back.
    rig.feed(multipartHeader() + multipartPart("7d30c0f 0e1e2d 32 5", fakeJpeg(300, 'a')));
    rig.controller.SetRecording(true);
    rig.feed(multipartPart("7d30c0f 0e1e2e 32 6", fakeJpeg(310, 'b')) +
             multipartPart("7d30c0f 0e1e2f 32 7", fakeJpeg(320, 'c')));
    EXPECT_EQ(rig.controller.TakeFrameCount(), 3u);
    // Taking the count also sets it back to zero, so a second call sees only frames that came in
    // between.
    EXPECT_EQ(rig.controller.TakeFrameCount(), 0u);
    EXPECT_EQ(rig.stage.pictures.size(), 3u);
    EXPECT_EQ(rig.controller.GetFailedWriteCount(), 0u);
    // Every frame went back to the pool (one is the parser's).
    EXPECT_EQ(rig.controller.GetSource()->GetPool().GetFreeCount() + 1, kFrameCount);
    rig.controller.Stop();
    CDbtReader reader(rig.disk);
    ASSERT_TRUE(reader.Open(&rig.record));
    EXPECT_EQ(reader.Count(), 2u);
}

TEST(CChannelController, RestartingAStartedControllerBuildsANewChainAndResetsRecording) {
    ControllerRig rig;
    ASSERT_TRUE(rig.start());
    rig.controller.SetRecording(true);
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.socket.created, 2);
    EXPECT_NE(rig.controller.GetSource(), nullptr);
    // A start switches recording off, so whoever restarts a controller has to set it again.
    EXPECT_FALSE(rig.controller.GetRecording());
}
