// Generated recordings opened through the program's readers and played by the real thread, and
// one played to its end on the fake clock.
#include <gtest/gtest.h>

#include <fstream>

#include <fixtures/DatWriter.h>
#include <platform/JpegWriter.h>

#include <playertest/PlayerTestSupport.h>
#include "PacedPlayer.h"
#include "RecordingGenerator.h"

using namespace player;

namespace {

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        services.ExeFolder = folder.str();
        services.MessageBox = &messages;
        services.Factory = MakeRecordingReader();
        form = std::make_unique<TKRMMainForm>(loop, std::move(services));
        form->SetImageBoxSize(320, 240);
        form->FormCreate();
    }
    void TearDown() override {
        form->FormClose();
        form->FormDestroy();
    }
    // Plays until a frame with a time was reported and painted.
    bool playsFrames() {
        return loop.runUntil(
            [&] {
                std::lock_guard lock(form->StatusMutex);
                return !form->TimeText.empty();
            },
            20000);
    }

    player_test::TempFolder folder;
    platform::FakeEventLoop loop;
    platform::ScriptedMessageBox messages;
    FormServices services;
    std::unique_ptr<TKRMMainForm> form;
};

TEST_F(EndToEnd, DvrFromTheCommandLinePlaysAndClosesWhilePlaying) {
    zunder::enc::RecordingSpec spec;
    spec.frames = 24;
    spec.channels = {0, 1};
    spec.start = {2024, 5, 6, 7, 8, 9};
    {
        std::ofstream out(folder.file("cam.dvr"), std::ios::binary);
        ASSERT_TRUE(zunder::enc::writeTestRecording(out, spec));
    }
    form->CommandLine = "\"" + folder.file("cam.dvr") + "\"";
    form->FormShow();
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    EXPECT_EQ(form->FileOpen.load(), 1);
    EXPECT_EQ(form->Playing.load(), 1);
    EXPECT_EQ(form->PlayList, std::vector<std::string>{folder.file("cam.dvr")});
    ASSERT_TRUE(playsFrames());
    EXPECT_EQ(form->DateText, "2024/05/06");
    form->FormClose(); // while playing
    EXPECT_FALSE(form->Thread().Running());
}

TEST_F(EndToEnd, DatOpensAndPlays) {
    platform::BgrImage picture{64, 48, std::vector<uint8_t>(64 * 48 * 3, 128)};
    platform::JpegWriter writer;
    const auto jpeg = writer.encode(picture, 75);
    ASSERT_TRUE(jpeg);
    std::vector<fixtures::DatFrame> frames;
    for (int i = 0; i < 6; ++i) {
        fixtures::DatFrame frame;
        frame.jpeg = *jpeg;
        frame.time = 1714979289u + uint32_t(i);
        frame.channelByte = uint8_t(i % 2);
        frames.push_back(frame);
    }
    const auto file = fixtures::WriteDat({}, frames);
    ASSERT_TRUE(file);
    std::ofstream(folder.file("cam.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file->data()), std::streamsize(file->size()));
    ASSERT_TRUE(form->OpenRecording(folder.file("cam.dat")))
        << (messages.shown.empty() ? "" : messages.shown[0].text);
    EXPECT_EQ(form->OpenFileType, kKindDat);
    EXPECT_TRUE(playsFrames());
}

// Played at 1X to its end, a recording stops by itself: its steps fail there, and the 102nd
// failure rewinds and shows the first frame. The window then shows the start time, Play at rest,
// and channel 1 (the first frame's) with another picture than the other channels, which keep
// their last. That state comes only after the recording's length in wall-clock time.
TEST(PlayedToTheEnd, StopsOnTheFirstFrameAfterTheRecordingsLength) {
    player_test::TempFolder folder;
    zunder::enc::RecordingSpec spec;
    spec.frames = 4 * 30; // four seconds at 30 frames a second
    spec.channels = {0, 1};
    spec.start = {2024, 5, 6, 7, 8, 9};
    spec.motionPeriod = 8;
    {
        std::ofstream out(folder.file("cam.dvr"), std::ios::binary);
        ASSERT_TRUE(zunder::enc::writeTestRecording(out, spec));
    }
    PacedPlayer paced(folder.str(), [] {});
    TKRMMainForm& form = *paced.form;
    ASSERT_TRUE(form.OpenRecording(folder.file("cam.dvr")));
    const int64_t started = paced.clock.now.load();
    auto slot = [&](int channel) {
        std::lock_guard lock(form.ChannelFrameBuffers.Mutex());
        const uint8_t* bytes = form.ChannelFrameBuffers.Slot(channel);
        return std::vector<uint8_t>(bytes, bytes + ::ChannelFrameBuffers::SlotBytes);
    };
    paced.cycles(2);
    const std::vector<uint8_t> first0 = slot(0), first1 = slot(1);
    ASSERT_EQ(form.StaticTextTime.Caption, "07:08:09");
    for (int i = 0; i < 10000 && form.Playing.load(); ++i) paced.cycles(1);
    ASSERT_EQ(form.Playing.load(), 0);
    EXPECT_GE(paced.clock.now.load() - started, 3000) << "the whole recording was played";
    // The thread goes on with the step to the first frame.
    for (int i = 0; i < 10 && form.PlayCommand.load() != kCommandNone; ++i) paced.cycles(1);
    EXPECT_EQ(form.PlayCommand.load(), kCommandNone);
    EXPECT_EQ(form.StaticTextTime.Caption, "07:08:09");
    EXPECT_EQ(form.StaticTextDate.Caption, "2024/05/06");
    EXPECT_TRUE(slot(0) == first0) << "channel 1 shows the first frame again";
    EXPECT_FALSE(slot(1) == first1) << "channel 2 keeps its last picture";
}

} // namespace
