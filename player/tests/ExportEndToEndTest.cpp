// Exports of generated ".dvr", ".dat" and ".mpg" recordings through the program's readers:
// the exported file, read back through a frame source, holds the frames that played.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include <fixtures/DatWriter.h>
#include <platform/JpegWriter.h>
#include <platform/TimeText.h>

#include "mpegtest/MpegRecordingFixture.h"
#include <playertest/PlayerTestSupport.h>
#include "RecordingGenerator.h"

using namespace player;

namespace {

// What one step of a frame source showed: its channel, its time and a digest of its picture.
using Shown = std::tuple<int, std::string, uint64_t>;

class NoPlayingHook final : public PlayingHook {
public:
    void ClearPlaying() override {}
};

uint64_t digest(const uint8_t* bytes, size_t count) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Every frame of a recording, stepping forwards from its first frame.
std::vector<Shown> framesOf(const std::string& path, int kind) {
    ::ActiveImageData active;
    ::ChannelFrameBuffers buffers;
    NoPlayingHook hook;
    MakeRecordingReader()(kind, active, {&buffers, &hook});
    CVImageData& source = *active.get();
    source.CloseInputFile();
    source.FileName = path;
    std::vector<Shown> frames;
    if (!source.OpenInputFile() || !source.ReadFileInfo() || !source.SeekFirstFrame()) {
        ADD_FAILURE() << "cannot read " << path;
        return frames;
    }
    std::vector<uint8_t> decode(std::max<size_t>(DecodeBufferBytes(kind), 1));
    for (int step = 0; step < 1000 && source.StepFrame(1, decode.data(), 0, 0); ++step) {
        std::lock_guard lock(buffers.Mutex());
        frames.emplace_back(source.Channel, platform::formatStampText(source.CurrentTime),
                            digest(buffers.Slot(source.Channel), ::ChannelFrameBuffers::SlotBytes));
    }
    source.CloseInputFile();
    return frames;
}

bool isRunOf(const std::vector<Shown>& part, const std::vector<Shown>& whole) {
    return !part.empty() &&
           std::search(whole.begin(), whole.end(), part.begin(), part.end()) != whole.end();
}

class ExportEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        services.ExeFolder = folder.str();
        services.MessageBox = &messages;
        services.Factory = MakeRecordingReader();
        services.Clock = &clock;
        services.StartPlayThread = false;
        services.Export = &exportDialog;
        form = std::make_unique<TKRMMainForm>(loop, std::move(services));
        form->SetImageBoxSize(320, 240);
        form->FormCreate();
    }
    void TearDown() override {
        form->FormClose();
        form->FormDestroy();
    }
    void cycles(int count) {
        for (int i = 0; i < count; ++i) form->Thread().RunCycle(std::stop_token());
        loop.runPending();
    }

    // Plays a little, exports `frames` play steps of every channel, stops the export with
    // Record and checks that playback goes on; returns the exported file's frames.
    std::vector<Shown> exportSome(const std::string& recording, const std::string& target,
                                  int steps) {
        EXPECT_TRUE(form->OpenRecording(recording));
        cycles(3);
        exportDialog.script = [target](TFormSaveRecordFile& dialog) {
            dialog.LabeledEditFileName = target;
            return dialog.BitBtnOKClick();
        };
        form->Record();
        EXPECT_EQ(form->Exporting.load(), 1);
        cycles(steps);
        form->Record();
        EXPECT_EQ(form->Exporting.load(), 0);
        EXPECT_EQ(form->Playing.load(), 1);
        const uint32_t stoppedAt = form->ActiveImageData->FilePos;
        cycles(2);
        EXPECT_NE(form->ActiveImageData->FilePos, stoppedAt) << "playback goes on";
        return framesOf(form->ActiveImageData->RecordFileName, form->OpenFileType);
    }

    player_test::TempFolder folder;
    platform::FakeEventLoop loop;
    platform::ScriptedMessageBox messages;
    player_test::FakePlayClock clock;
    player_test::ScriptedDialog<TFormSaveRecordFile, ExportDialog> exportDialog;
    FormServices services;
    std::unique_ptr<TKRMMainForm> form;
};

TEST_F(ExportEndToEnd, DvrExportHoldsTheFramesThatPlayed) {
    zunder::enc::RecordingSpec spec;
    spec.frames = 90;
    spec.channels = {0, 1, 2};
    spec.start = {2024, 5, 6, 7, 8, 9};
    {
        std::ofstream out(folder.file("cam.dvr"), std::ios::binary);
        ASSERT_TRUE(zunder::enc::writeTestRecording(out, spec));
    }
    // Read first: the ".dvr" source keeps its recording to itself while it is open.
    const auto whole = framesOf(folder.file("cam.dvr"), kKindDvr);
    const auto exported = exportSome(folder.file("cam.dvr"), folder.file("part"), 40);
    EXPECT_TRUE(std::filesystem::exists(folder.file("part.DVR")));
    EXPECT_GE(exported.size(), 30u);
    EXPECT_TRUE(isRunOf(exported, whole));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ExportEndToEnd, AFileThatCannotBeCreatedIsReportedAndNothingStarts) {
    zunder::enc::RecordingSpec spec;
    spec.frames = 10;
    {
        std::ofstream out(folder.file("cam.dvr"), std::ios::binary);
        ASSERT_TRUE(zunder::enc::writeTestRecording(out, spec));
    }
    ASSERT_TRUE(form->OpenRecording(folder.file("cam.dvr")));
    exportDialog.script = [this](TFormSaveRecordFile& dialog) {
        dialog.LabeledEditFileName = folder.file("missing/part");
        return dialog.BitBtnOKClick();
    };
    form->Record();
    EXPECT_EQ(form->Exporting.load(), 0);
    EXPECT_EQ(form->DisplayOn.load(), 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Error");
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

TEST_F(ExportEndToEnd, DatExportsToDatAndHoldsTheFramesThatPlayed) {
    platform::JpegWriter writer;
    std::vector<fixtures::DatFrame> frames;
    for (int i = 0; i < 40; ++i) {
        platform::BgrImage picture{64, 48, std::vector<uint8_t>(64 * 48 * 3, uint8_t(40 + i * 4))};
        fixtures::DatFrame frame;
        frame.jpeg = *writer.encode(picture, 75);
        frame.time = 1714979289u + uint32_t(i / 4);
        frame.channelByte = uint8_t(i % 2);
        frames.push_back(frame);
    }
    const auto file = fixtures::WriteDat({}, frames);
    ASSERT_TRUE(file);
    std::ofstream(folder.file("cam.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file->data()), std::streamsize(file->size()));
    const auto whole = framesOf(folder.file("cam.dat"), kKindDat);
    const auto exported = exportSome(folder.file("cam.dat"), folder.file("part"), 20);
    EXPECT_TRUE(std::filesystem::exists(folder.file("part.DAT")));
    EXPECT_GE(exported.size(), 15u);
    EXPECT_TRUE(isRunOf(exported, whole));
}

TEST_F(ExportEndToEnd, MpgExportHoldsTheFramesThatPlayed) {
    mpeg_test::RecordingSpec spec;
    spec.frames = 80;
    ASSERT_TRUE(mpeg_test::MakeRecording(folder.file("cam.mpg"), spec));
    const auto whole = framesOf(folder.file("cam.mpg"), kKindMpg);
    const auto exported = exportSome(folder.file("cam.mpg"), folder.file("part.mpg"), 20);
    ASSERT_GE(exported.size(), 12u);
    // The decoder shows each picture one step late: the first exported step shows nothing new.
    // The export's byte ranges follow the read position, so its last picture is cut short; the
    // end of the file shows it as it stands.
    const std::vector<Shown> settled(exported.begin() + 1, exported.end() - 1);
    EXPECT_TRUE(isRunOf(settled, whole));
}

} // namespace
