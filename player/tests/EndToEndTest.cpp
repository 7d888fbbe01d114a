// Generated recordings opened through the program's readers and played by the real thread.
#include <gtest/gtest.h>

#include <fstream>

#include <fixtures/DatWriter.h>
#include <platform/JpegWriter.h>

#include <playertest/PlayerTestSupport.h>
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

} // namespace
