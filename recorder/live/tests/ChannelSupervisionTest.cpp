/*
 * Drives the supervision of the channels with fake sockets and a fake clock, and checks when a
 * channel starts, fails, reconnects or stops. Two delays shape the expected times: a reconnect 5
 * seconds after a close or an error, and a watchdog pass every 30 seconds that restarts a
 * configured channel which delivered no picture since the pass before. Socket events are raised by
 * hand and their effects are read from the log rows, the window flags and the number of sockets
 * created. Tests that read a recording back stop the channels first.
 */
#include "recorder/CDbtReader.h"
#include "recorder/CDbtWriter.h"
#include "recorder/CFramePool.h"
#include "recorder/CNetSource.h"
#include "recorder/LiveMessages.h"
#include "recorder/RecorderMessages.h"
#include "LiveRig.h"
#include "platform/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace recorder;
using namespace recorder::test;

namespace {

using Rows = std::vector<std::string>;

// A file that cannot be opened also gives 0, so a result of 0 does not tell an empty recording
// from a missing one.
uint32_t recordedCount(platform::FileSystem& fileSystem, const std::string& path) {
    CHANNEL_INFO record{};
    setFieldText(record.FilePath, path);
    CDbtReader reader(fileSystem);
    if (!reader.Open(&record)) return 0;
    return reader.Count();
}

uint32_t recordedCount(const std::string& path) {
    return recordedCount(platform::FileSystem::posix(), path);
}

} // namespace

TEST(ChannelSupervision, ChannelWithoutHostIsNeverStartedNorLoggedAndShowsItsName) {
    LiveRig rig;
    setFieldText(rig.table[4].Name, "Gate");
    rig.supervision->StartAllChannels();
    // 95 seconds span three watchdog passes, at 30, 60 and 90 seconds, and none of them may touch
    // a channel without a host.
    rig.loop.advanceBy(95000);
    EXPECT_TRUE(rig.rows().empty());
    for (const FakeSocketState& socket : rig.sockets) EXPECT_EQ(socket.created, 0);
    EXPECT_FALSE(rig.controllers[4]->IsStarted());
    EXPECT_EQ(rig.windows[4]->GetTitle().name, "Gate");
    EXPECT_FALSE(rig.windows[4]->GetPicture().HasPicture());
}

TEST(ChannelSupervision, SilentServerConnectsThenTheWatchdogRestartsIt) {
    LiveRig rig;
    rig.configure(0);
    rig.supervision->StartAllChannels();
    ASSERT_EQ(rig.sockets[0].created, 1);
    rig.sockets[0].events->OnConnect(0);
    EXPECT_EQ(rig.texts(), (Rows{"01 Network connect. t=0"}));
    EXPECT_TRUE(rig.windows[0]->GetFlags() & CHANNEL_FLAG_CONNECTED);

    // Stops one millisecond short of the first watchdog pass, so the next step of 1 ms shows that
    // the restart comes at exactly 30000.
    rig.loop.advanceBy(29999);
    EXPECT_EQ(rig.sockets[0].created, 1);
    rig.loop.advanceBy(1);
    EXPECT_EQ(rig.texts(), (Rows{"01 Network connect. t=0", "01 Unknown Error. t=30000"}));
    EXPECT_EQ(rig.sockets[0].created, 2) << "a new chain for the restart";
    EXPECT_TRUE(rig.controllers[0]->IsStarted());
}

TEST(ChannelSupervision, PicturesKeepTheWatchdogQuietOnlyForThePassTheyFallIn) {
    LiveRig rig;
    rig.configure(0);
    rig.supervision->StartAllChannels();
    rig.sockets[0].events->OnConnect(0);
    rig.loop.advanceBy(20000);
    // The picture arrives at 20000 and counts for the pass at 30000 only. The pass at 60000 looks
    // at the time since then, finds nothing and restarts the channel.
    rig.feed(0, {fakeJpeg(300)});
    rig.loop.advanceBy(10000); // first pass: one picture
    EXPECT_EQ(rig.sockets[0].created, 1);
    rig.loop.advanceBy(30000); // second pass: none since the first
    EXPECT_EQ(rig.texts(), (Rows{"01 Network connect. t=0", "01 Unknown Error. t=60000"}));
}

TEST(ChannelSupervision, RefusedConnectionIsRetriedEveryFiveSeconds) {
    LiveRig rig;
    rig.configure(2);
    rig.supervision->StartAllChannels();
    // The four refusals fall at 0, 5000, 10000 and 15000. Each turn first checks that the previous
    // wait produced exactly one new socket, so attempt 2 expects 3 sockets in all.
    for (int attempt = 0; attempt < 4; ++attempt) {
        ASSERT_EQ(rig.sockets[2].created, attempt + 1);
        rig.sockets[2].events->OnConnect(111); // refused
        rig.loop.runPending();
        EXPECT_FALSE(rig.controllers[2]->IsStarted());
        rig.loop.advanceBy(5000);
    }
    EXPECT_EQ(rig.texts(), (Rows{"03 Network error. t=0", "03 Network error. t=5000",
                                 "03 Network error. t=10000", "03 Network error. t=15000"}));
}

TEST(ChannelSupervision, UnresolvedHostGivesNoEventOnlyTheWatchdog) {
    LiveRig rig;
    rig.configure(0);
    rig.supervision->StartAllChannels();
    // Unlike a refused connection, this error writes no network row and arms no 5 second
    // reconnect. The channel is picked up only by the watchdog, at 30000 and again at 60000
    // because the second socket never connects.
    rig.sockets[0].events->OnConnect(kSocketHostNotFound);
    rig.loop.advanceBy(60000);
    EXPECT_EQ(rig.texts(), (Rows{"01 Unknown Error. t=30000", "01 Unknown Error. t=60000"}));
}

TEST(ChannelSupervision, CloseAndErrorOfOneConnectionArmOneReconnectAfterTheSecond) {
    LiveRig rig;
    rig.configure(1);
    rig.supervision->StartAllChannels();
    rig.sockets[1].events->OnConnect(0);
    rig.loop.runPending();
    rig.loop.advanceBy(1000);
    rig.sockets[1].events->OnClose(0);
    rig.loop.runPending();
    EXPECT_FALSE(rig.windows[1]->GetFlags() & CHANNEL_FLAG_CONNECTED);
    rig.loop.advanceBy(2000);
    // The close at 1000 armed a reconnect for 6000. This error at 3000 moves it to 8000, so
    // nothing may be created up to 7999.
    rig.postEvent(1, NET_EVENT_ERROR); // the same connection's late error
    rig.loop.advanceBy(4999);
    EXPECT_EQ(rig.sockets[1].created, 1);
    rig.loop.advanceBy(1);
    EXPECT_EQ(rig.sockets[1].created, 2);
    // Runs on to 28000, past any second reconnect but still short of the watchdog pass at 30000,
    // which would create a socket of its own.
    rig.loop.advanceBy(20000);
    EXPECT_EQ(rig.sockets[1].created, 2) << "one reconnect, not two";
    EXPECT_EQ(rig.texts(), (Rows{"02 Network connect. t=0", "02 Network close. t=1000",
                                 "02 Network error. t=3000"}));
}

TEST(ChannelSupervision, BadPathOnChannelThreeLeavesTheOthersRunningAndTheWatchdogOn) {
    LiveRig rig;
    for (uint32_t i = 0; i < kChannelCount; ++i) rig.configure(i);
    // A folder that cannot exist: its parent is a file.
    std::ofstream(rig.folder.file("plain")) << "x";
    const std::string path = rig.folder.file("plain/chl04.dbt");
    setFieldText(rig.table[3].FilePath, path);
    rig.supervision->StartAllChannels();
    // The failure of channel 3 must not end the loop over the channels: those before and after it
    // are all started.
    for (uint32_t i = 0; i < kChannelCount; ++i)
        EXPECT_EQ(rig.controllers[i]->IsStarted(), i != 3) << i;
    const std::string failed = "04 Channel start failed: " + path + ": Not a directory. t=0";
    EXPECT_EQ(rig.texts(), (Rows{failed}));
    for (uint32_t i = 0; i < kChannelCount; ++i)
        if (i != 3) rig.sockets[i].events->OnConnect(0);
    rig.loop.runPending();
    // One picture each keeps the pass at 30000 from restarting the healthy channels, which would
    // add rows and hide what happens to channel 3.
    for (uint32_t i = 0; i < kChannelCount; ++i)
        if (i != 3) rig.feed(i, {fakeJpeg(100)});
    rig.loop.advanceBy(30000);
    // Only channel 3 is restarted by the watchdog; it fails again for the same cause, which is
    // not logged again.
    Rows rows = rig.texts();
    // One start failure, 15 connects from the other channels and one watchdog row. A repeated
    // start failure would make it 18.
    ASSERT_EQ(rows.size(), 1u + 15u + 1u);
    EXPECT_EQ(rows[16], "04 Unknown Error. t=30000");
    EXPECT_FALSE(rig.controllers[3]->IsStarted());
}

TEST(ChannelSupervision, StartFailureIsLoggedOncePerCauseWithItsReason) {
    platform::MemoryFileSystem disk;
    LiveRig rig(disk);
    rig.configure(0);
    setFieldText(rig.table[0].FilePath, "/m/chl1.dbt");
    // Not a recording: a foreign file is never wiped, so the channel cannot start.
    disk.setContents("/m/chl1.dbt", std::vector<uint8_t>(30000, 'x'));
    rig.supervision->StartAllChannels();
    // Three watchdog passes each try the start again and meet the same cause. Each pass logs its
    // own row, but the failure stays at the single row from t=0.
    rig.loop.advanceBy(90000);
    Rows expected = {"01 Channel start failed: /m/chl1.dbt cannot be written. t=0",
                     "01 Unknown Error. t=30000", "01 Unknown Error. t=60000",
                     "01 Unknown Error. t=90000"};
    EXPECT_EQ(rig.texts(), expected);
    // Another cause is logged; after a start that worked the same cause is news again.
    const uint32_t camera = rig.table[0].Camera;
    // A row outside the camera table gives a different cause than the foreign file, so the retry
    // at 120000 logs it right after the watchdog's row.
    rig.table[0].Camera = 99;
    rig.loop.advanceBy(30000);
    expected.push_back("01 Unknown Error. t=120000");
    expected.push_back("01 Channel start failed: the camera settings are not valid. t=120000");
    EXPECT_EQ(rig.texts(), expected);
    rig.table[0].Camera = camera;
    // With the camera restored and the foreign file gone, the pass at 150000 can start the
    // channel. This successful start is what makes the old cause worth logging again.
    disk.remove("/m/chl1.dbt");
    rig.loop.advanceBy(30000);
    ASSERT_TRUE(rig.controllers[0]->IsStarted());
    rig.sockets[0].events->OnClose(0);
    rig.loop.runPending();
    // The foreign file is back before the reconnect, so the start at 155000 fails for the very
    // cause logged at t=0, and this time it gets a new row.
    disk.setContents("/m/chl1.dbt", std::vector<uint8_t>(30000, 'x'));
    rig.loop.advanceBy(5000);
    expected.push_back("01 Unknown Error. t=150000");
    expected.push_back("01 Network close. t=150000");
    expected.push_back("01 Channel start failed: /m/chl1.dbt cannot be written. t=155000");
    EXPECT_EQ(rig.texts(), expected);
}

TEST(ChannelSupervision, StaleEventDuringAModalDialogIsLoggedAndArmsNothing) {
    LiveRig rig;
    rig.configure(0);
    rig.configure(5);
    rig.supervision->StartAllChannels();
    // The refusal arms a reconnect for 5000. The stop for the dialog has to cancel it, or channel
    // 5 would start while the dialog is open.
    rig.sockets[5].events->OnConnect(111); // channel 5's reconnect is pending
    rig.loop.runPending();
    rig.postEvent(0, NET_EVENT_CONNECT);

    rig.supervision->StopChannelsForModal();
    EXPECT_TRUE(rig.supervision->AreChannelsStoppedForModal());
    // Posted before the stop, handled after it.
    rig.postEvent(0, NET_EVENT_CLOSE);
    rig.postEvent(0, NET_EVENT_ERROR);
    // 120 seconds would cover four watchdog passes and any reconnect the late close or error could
    // have armed. Both sockets still stand at one creation, and no timer is left.
    rig.loop.advanceBy(120000);
    EXPECT_EQ(rig.sockets[0].created, 1);
    EXPECT_EQ(rig.sockets[5].created, 1);
    for (uint32_t i = 0; i < kChannelCount; ++i) EXPECT_FALSE(rig.controllers[i]->IsStarted());
    EXPECT_EQ(rig.loop.activeTimerCount(), 0u);
    EXPECT_EQ(rig.texts(), (Rows{"06 Network error. t=0", "01 Network connect. t=0",
                                 "01 Network close. t=0", "01 Network error. t=0"}));

    // The restart goes through the table and not through the cancelled timers, so channel 5 comes
    // back at once although its reconnect was dropped.
    rig.supervision->RestartChannelsAfterModal();
    EXPECT_FALSE(rig.supervision->AreChannelsStoppedForModal());
    EXPECT_EQ(rig.sockets[0].created, 2);
    EXPECT_EQ(rig.sockets[5].created, 2);
    EXPECT_TRUE(rig.controllers[0]->IsStarted());
}

TEST(ChannelSupervision, ModalPauseStopsAndRestartsAroundItsScope) {
    LiveRig rig;
    rig.configure(7);
    rig.supervision->StartAllChannels();
    {
        // The constructor stops the channels and the destructor starts them again, so the restart
        // happens at the closing brace and reads the table as it is then.
        ChannelSupervision::ModalPause pause(*rig.supervision);
        EXPECT_FALSE(rig.controllers[7]->IsStarted());
        // The setting dialog may change the table meanwhile.
        setFieldText(rig.table[7].Host, "");
    }
    // The host was cleared inside the scope, so the restart passes over this channel and no second
    // socket is created.
    EXPECT_FALSE(rig.controllers[7]->IsStarted());
    EXPECT_EQ(rig.sockets[7].created, 1);
}

TEST(ChannelSupervision, EventsOfAForeignRecordAreIgnoredAndNumbersComeFromTheTable) {
    LiveRig rig;
    // The copy has the same contents as row 0 but another address. An event that carries it must
    // leave no row and arm no reconnect, even though its code is a close.
    CHANNEL_INFO foreign = rig.table[0];
    rig.supervision->handle().PostMessage(WM_NET_EVENT, NET_EVENT_CLOSE,
                                          reinterpret_cast<platform::LPARAM>(&foreign));
    // The logged number is the position in the table plus one, so row 2 gives "03" whatever its
    // stored index says. A stored 9 would otherwise put the row under another channel.
    rig.table[2].Index = 9; // a damaged stored index
    setFieldText(rig.table[2].Name, "Lobby");
    // An event code without a text of its own is still logged, with an empty message, and arms no
    // timer.
    rig.postEvent(2, 999);
    EXPECT_EQ(rig.rows(), (std::vector<LogRow>{{"03", "Lobby", "t=0", ""}}));
    EXPECT_EQ(rig.loop.activeTimerCount(), 0u);
}

TEST(ChannelSupervision, RecordingSurvivesARestartAndOnlyStampedFramesAreRecorded) {
    LiveRig rig;
    rig.configure(0);
    // Recording is switched on before the first start. The window's flag keeps the choice, and
    // each start passes it on to the controller, which by itself begins with recording off.
    rig.supervision->SetChannelRecording(0, true);
    rig.supervision->StartAllChannels();
    EXPECT_TRUE(rig.controllers[0]->GetRecording());
    EXPECT_TRUE(rig.supervision->IsChannelRecording(0));
    rig.sockets[0].events->OnConnect(0);
    rig.feed(0, {fakeJpeg(400, 'a'), fakeJpeg(500, 'b')});
    // The two pictures cover the pass at 30000, so the channel is still on its first connection
    // when the close comes. The reconnect then follows at 35000.
    rig.loop.advanceBy(30000);
    rig.sockets[0].events->OnClose(0);
    rig.loop.runPending();
    rig.loop.advanceBy(5000);
    EXPECT_TRUE(rig.controllers[0]->GetRecording())
        << "the window's flag carries it over the restart";
    rig.supervision->StopAllChannels();
    EXPECT_EQ(recordedCount(rig.folder.file("chl1.dbt")), 2u);
}

TEST(ChannelSupervision, SinglePictureServerIsShownButNotRecorded) {
    LiveRig rig;
    rig.configure(0);
    rig.supervision->SetChannelRecording(0, true);
    rig.supervision->StartAllChannels();
    rig.sockets[0].events->OnConnect(0);
    rig.sockets[0].incoming = singlePictureAnswer(fakeJpeg(700));
    rig.sockets[0].peerClosed = true;
    // The chain may close the socket while it reads, after which events is null, so it is tested
    // before every notification.
    while (rig.sockets[0].events && !rig.sockets[0].incoming.empty())
        rig.sockets[0].notifyReadable();
    if (rig.sockets[0].events) rig.sockets[0].notifyReadable(); // the close after the picture
    EXPECT_EQ(rig.controllers[0]->TakeFrameCount(), 1u);
    rig.loop.runPending();
    rig.supervision->StopAllChannels();
    // Recording was on and the picture was counted, yet the file holds no frame.
    EXPECT_EQ(recordedCount(rig.folder.file("chl1.dbt")), 0u);
}

TEST(ChannelSupervision, DiskFullIsLoggedOncePerStartAndPicturesStillFlow) {
    platform::MemoryFileSystem disk;
    LiveRig rig(disk);
    rig.configure(0);
    setFieldText(rig.table[0].FilePath, "/m/chl1.dbt");
    rig.supervision->SetChannelRecording(0, true);
    rig.supervision->StartAllChannels();
    rig.sockets[0].events->OnConnect(0);
    rig.loop.runPending();
    platform::MemoryFileFaults full;
    // Leaves 600 bytes of room for four pictures of 400 bytes each, so at least two writes must
    // fail. The limit is set after the start because the channel must first be able to create its
    // file.
    full.capacity = disk.contents("/m/chl1.dbt")->size() + 600;
    disk.setFaults(full);
    rig.feed(0, {fakeJpeg(400, 'a'), fakeJpeg(400, 'b'), fakeJpeg(400, 'c'), fakeJpeg(400, 'd')});
    EXPECT_GE(rig.controllers[0]->GetFailedWriteCount(), 2u);
    EXPECT_EQ(rig.controllers[0]->TakeFrameCount(), 4u) << "every picture still passes the chain";
    EXPECT_EQ(rig.texts(), (Rows{"01 Network connect. t=0", "01 Recording write failed. t=0"}));

    // A new start may report again.
    rig.sockets[0].events->OnClose(0);
    rig.loop.runPending();
    rig.loop.advanceBy(5000);
    rig.sockets[0].events->OnConnect(0);
    rig.feed(0, {fakeJpeg(400, 'e')});
    Rows rows = rig.texts();
    EXPECT_EQ(rows.back(), "01 Recording write failed. t=5000");
}

TEST(ChannelSupervision, MaxSizeTooSmallForTwoChunksIsLoggedWithTheLimitInUse) {
    // 234 is one below the smallest size and is raised, while the smallest size itself passes
    // without a row. The channel starts in every case, so the row is a notice and not a failure.
    struct Case {
        uint32_t maxSizeMB;
        Rows rows;
    } cases[] = {
        {1, {"01 Max size raised to 235 MB. t=0"}},
        {234, {"01 Max size raised to 235 MB. t=0"}},
        {kSmallestMaxSizeMB, {}},
        {1024, {}},
        {0, {}}, // Max size 0 records nothing and says nothing
    };
    for (const Case& c : cases) {
        platform::MemoryFileSystem disk;
        LiveRig rig(disk);
        rig.configure(0);
        setFieldText(rig.table[0].FilePath, "/m/chl1.dbt");
        rig.table[0].MaxSizeMB = c.maxSizeMB;
        rig.supervision->StartAllChannels();
        EXPECT_EQ(rig.texts(), c.rows) << c.maxSizeMB;
        EXPECT_TRUE(rig.controllers[0]->IsStarted()) << c.maxSizeMB;
    }
}

TEST(ChannelSupervision, RaisedMaxSizeIsLoggedOncePerFormOfTheRecordNotAtEveryReconnect) {
    platform::MemoryFileSystem disk;
    LiveRig rig(disk);
    rig.configure(0);
    setFieldText(rig.table[0].FilePath, "/m/chl1.dbt");
    rig.table[0].MaxSizeMB = 10;
    rig.supervision->StartAllChannels();
    // A refused camera: the channel restarts every 5 seconds.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Refusals at 0, 5000, 10000 and 15000 each lead to a new start with the same unchanged
        // record, so the row about the raised size must appear only at t=0.
        rig.sockets[0].events->OnConnect(111);
        rig.loop.runPending();
        rig.loop.advanceBy(5000);
    }
    Rows expected = {"01 Max size raised to 235 MB. t=0", "01 Network error. t=0",
                     "01 Network error. t=5000", "01 Network error. t=10000",
                     "01 Network error. t=15000"};
    EXPECT_EQ(rig.texts(), expected);
    // The record changed (the setting dialog's OK), so the next start says it again.
    setFieldText(rig.table[0].Name, "Gate");
    { ChannelSupervision::ModalPause pause(*rig.supervision); }
    rig.loop.runPending();
    // Exactly one row is added. The clock has stood at 20000 since the last reconnect, so the row
    // comes from the restart after the pause and carries the new name.
    ASSERT_EQ(rig.rows().size(), expected.size() + 1);
    EXPECT_EQ(rig.rows().back(), (LogRow{"01", "Gate", "t=20000", "Max size raised to 235 MB."}));
}

TEST(ChannelSupervision, MaxSizeZeroShowsTheLivePictureAndLeavesTheFileUntouched) {
    platform::MemoryFileSystem disk;
    LiveRig rig(disk);
    rig.configure(0);
    setFieldText(rig.table[0].FilePath, "/m/chl1.dbt");
    rig.supervision->SetChannelRecording(0, true);
    rig.supervision->StartAllChannels();
    rig.sockets[0].events->OnConnect(0);
    rig.feed(0, {fakeJpeg(400, 'a'), fakeJpeg(400, 'b')});
    rig.supervision->StopAllChannels();
    ASSERT_EQ(recordedCount(disk, "/m/chl1.dbt"), 2u);
    // A full copy is kept, since the later check compares the file byte by byte and not just its
    // number of frames.
    const std::vector<uint8_t> before = *disk.contents("/m/chl1.dbt");

    rig.table[0].MaxSizeMB = 0;
    rig.supervision->StartAllChannels();
    ASSERT_TRUE(rig.controllers[0]->IsStarted());
    // With Max size 0 the chain has no writer at all. The controller still reports recording as
    // on, because that is the user's choice and does not depend on a writer.
    EXPECT_EQ(rig.controllers[0]->GetWriter(), nullptr);
    EXPECT_TRUE(rig.controllers[0]->GetRecording());
    rig.sockets[0].events->OnConnect(0);
    rig.feed(0, {fakeJpeg(400, 'c'), fakeJpeg(400, 'd'), fakeJpeg(400, 'e')});
    rig.loop.runPending();
    // This call also clears the count of pictures, and the expected rows below have the watchdog
    // act at 30000 although three pictures had passed.
    EXPECT_EQ(rig.controllers[0]->TakeFrameCount(), 3u) << "every picture passed the window";
    EXPECT_EQ(rig.windows[0]->GetFlags() & CHANNEL_FLAG_CONNECTED, CHANNEL_FLAG_CONNECTED);
    rig.loop.advanceBy(60000);
    rig.supervision->StopAllChannels();
    EXPECT_EQ(*disk.contents("/m/chl1.dbt"), before);
    EXPECT_EQ(rig.texts(), (Rows{"01 Network connect. t=0", "01 Network connect. t=0",
                                 "01 Unknown Error. t=30000", "01 Unknown Error. t=60000"}));
}

// The recording icon (CHANNEL_FLAG_WRITING) shows only while frames are being written:
// recording on and the chain's recording file open. Recording on alone (the buttons' flag,
// which survives restarts) shows none for a channel without a host, one with Max size 0, or
// one that is stopped.
TEST(ChannelSupervision, TheRecordingIconShowsOnlyWhileFramesAreWritten) {
    platform::MemoryFileSystem disk;
    LiveRig rig(disk);
    rig.configure(0); // records
    rig.configure(1); // Max size 0: shown, never recorded
    rig.table[1].MaxSizeMB = 0;
    // channel 2 has no host
    for (uint32_t channel = 0; channel < 3; ++channel)
        setFieldText(rig.table[channel].FilePath, "/m/chl" + std::to_string(channel + 1) + ".dbt");
    // Reads the flag anew at each call, so one helper can be used before and after every change of
    // state.
    auto icons = [&] {
        std::vector<bool> shown;
        for (uint32_t channel = 0; channel < 3; ++channel)
            shown.push_back((rig.windows[channel]->GetFlags() & CHANNEL_FLAG_WRITING) != 0);
        return shown;
    };
    using Icons = std::vector<bool>;
    rig.supervision->StartAllChannels();
    EXPECT_EQ(icons(), (Icons{false, false, false})) << "recording off";
    // Switches recording on for every channel, even those without a host. Of the three that are
    // looked at, only channel 0 has a running chain with an open file, so only its icon appears.
    for (uint32_t channel = 0; channel < kChannelCount; ++channel) // as "Start All" does
        rig.supervision->SetChannelRecording(channel, true);
    EXPECT_EQ(icons(), (Icons{true, false, false}));
    for (uint32_t channel = 0; channel < 3; ++channel)
        EXPECT_TRUE(rig.supervision->IsChannelRecording(channel)) << channel;
    rig.sockets[1].events->OnConnect(0);
    rig.feed(1, {fakeJpeg(400, 'a')});
    EXPECT_EQ(icons(), (Icons{true, false, false})) << "pictures of Max size 0 are not written";
    // Max size 0 must not even create the file.
    EXPECT_FALSE(disk.exists("/m/chl2.dbt"));

    rig.sockets[0].events->OnClose(0); // stopped until the reconnect
    rig.loop.runPending();
    EXPECT_EQ(icons(), (Icons{false, false, false}));
    rig.loop.advanceBy(5000);
    EXPECT_EQ(icons(), (Icons{true, false, false})) << "recording on across the restart";
    {
        ChannelSupervision::ModalPause playback(*rig.supervision);
        EXPECT_EQ(icons(), (Icons{false, false, false}));
    }
    // The pause has restarted the channels at the end of its scope, and the icon returns without
    // recording being switched on again.
    EXPECT_EQ(icons(), (Icons{true, false, false}));
    rig.supervision->SetChannelRecording(0, false);
    EXPECT_EQ(icons(), (Icons{false, false, false}));
}

// A changed Max size moves the stored frames on a worker: the start returns at once with the
// window saying "relocating" and pictures shown but not recorded; when the worker is done the
// channel records into the recording under its new limit, every old frame kept.
TEST(ChannelSupervision, LimitChangeRunsOnAWorkerWhileTheWindowSaysRelocating) {
    LiveRig rig;
    const std::string path = rig.folder.file("chl1.dbt");
    {
        // The inner scope ends the writing file, the pool and the frame before the channel opens
        // the same path.
        CDbtFile file;
        // The recording is made with a limit of 1 << 20, or 1048576 bytes. The table asks for
        // another limit further down, and this difference is what sets off the move.
        ASSERT_TRUE(file.CreateNew(path, 1 << 20));
        CFramePool pool;
        ASSERT_TRUE(pool.Allocate(kFrameDataSize, 1));
        CFramePtr frame = pool.Get();
        const std::string picture = fakeJpeg(1000);
        std::copy(picture.begin(), picture.end(), frame->GetData());
        frame->SetLength(uint32_t(picture.size()));
        // SYSTEMTIME has the weekday as its third field, so this is 6 May 2024, a Monday, at
        // 12:00.
        const platform::SYSTEMTIME stamp{2024, 5, 1, 6, 12, 0, 0, 0};
        frame->SetStamp(&stamp);
        // 700 pictures of 1000 bytes are 700000 bytes, which leaves the limit of 1048576
        // unreached, so all of them are there to be moved.
        for (int n = 0; n < 700; ++n) ASSERT_TRUE(file.WriteFrame(*frame));
        file.CloseWrite();
    }
    rig.configure(0);
    rig.table[0].MaxSizeMB = kSmallestMaxSizeMB;
    rig.supervision->SetChannelRecording(0, true);
    rig.supervision->StartAllChannels();
    CChannelController& controller = *rig.controllers[0];
    ASSERT_TRUE(controller.IsStarted());
    EXPECT_TRUE(controller.IsWaitingForRelocation());
    EXPECT_EQ(controller.GetWriter(), nullptr);
    EXPECT_TRUE(rig.windows[0]->GetFlags() & CHANNEL_FLAG_RELOCATING);
    EXPECT_FALSE(rig.windows[0]->GetFlags() & CHANNEL_FLAG_WRITING) << "nothing written yet";
    rig.sockets[0].events->OnConnect(0);
    rig.feed(0, {fakeJpeg(400, 'a')});
    EXPECT_EQ(controller.TakeFrameCount(), 1u) << "shown while the frames move";

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The worker runs in real time, which the fake clock does not cover, so the test sleeps and
    // keeps running the loop until the controller stops waiting. The deadline turns a worker that
    // never ends into a failed check instead of a hang.
    while (controller.IsWaitingForRelocation() && std::chrono::steady_clock::now() < deadline) {
        rig.loop.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(controller.IsWaitingForRelocation());
    ASSERT_NE(controller.GetWriter(), nullptr);
    // The shift turns megabytes into bytes: 235 << 20 is 246415360.
    EXPECT_EQ(controller.GetRecordingLimit(), uint64_t(kSmallestMaxSizeMB) << 20);
    EXPECT_FALSE(rig.windows[0]->GetFlags() & CHANNEL_FLAG_RELOCATING);
    EXPECT_TRUE(rig.windows[0]->GetFlags() & CHANNEL_FLAG_WRITING);
    rig.feed(0, {fakeJpeg(400, 'b'), fakeJpeg(400, 'c')}, false);
    rig.supervision->StopAllChannels();
    // The 700 moved frames and the two fed after the move. Picture 'a' came while no writer
    // existed and is not among them.
    EXPECT_EQ(recordedCount(path), 702u);
    EXPECT_EQ(rig.texts(), (Rows{"01 Network connect. t=0"}));
}
