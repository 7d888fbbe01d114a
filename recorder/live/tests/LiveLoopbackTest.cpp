// Sixteen cameras on 127.0.0.1 streaming numbered, stamped pictures into sixteen recording
// channels, every window decoding: each ".dbt" must hold exactly the pictures its camera
// logged, in order. LIVE_E2E_SECONDS sets the length (60 by default).
#include "recorder/CDbtReader.h"
#include "recorder/CDbtWriter.h"
#include <jpegtest/JpegFixtures.h>
#include "LiveRig.h"
#include <recordertest/PipelineFakes.h>
#include <recordertest/StreamingCamera.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace recorder;
using namespace recorder::test;

namespace {

constexpr double kRate = 25.0;

// atoi gives 0 for text that is not a number, so an unset, malformed, zero or negative value all
// end at 60 seconds.
uint32_t secondsToRun() {
    const char* text = std::getenv("LIVE_E2E_SECONDS");
    int seconds = text ? std::atoi(text) : 60;
    return uint32_t(seconds > 0 ? seconds : 60);
}

// The reader pushes pictures into the collecting stage set by SetNext. Read after Seek(0) accounts
// for the first picture, so the loop counts from 1 and stops early if Next fails. A file that
// cannot be opened gives an empty list, which the caller's size check reports.
std::vector<std::string> recordedPictures(const std::string& path) {
    CHANNEL_INFO record{};
    setFieldText(record.FilePath, path);
    CDbtReader reader;
    CollectingStage pictures;
    reader.SetNext(&pictures);
    if (!reader.Open(&record)) return {};
    const uint32_t count = reader.Count();
    if (count > 0 && reader.Seek(0) && reader.Read())
        for (uint32_t i = 1; i < count && reader.Next();) ++i;
    std::vector<std::string> out;
    for (const auto& picture : pictures.pictures) {
        EXPECT_TRUE(picture.hasStamp);
        out.push_back(picture.bytes);
    }
    return out;
}

} // namespace

TEST(LiveLoopback, SixteenCamerasRecordEveryStampedPictureInOrder) {
    // The default run asks each camera for 60 * 25 = 1500 pictures.
    const uint32_t pictures = uint32_t(secondsToRun() * kRate);
    jpegtest::EncodeOptions options = jpegtest::Layout(160, 120, 3);
    options.camera = true;
    const jpegtest::Bytes jpeg = jpegtest::EncodeJpeg(options);
    const std::string picture(jpeg.begin(), jpeg.end());

    LiveRig rig(platform::FileSystem::posix(), LiveRig::Sockets::Loopback);
    std::vector<std::unique_ptr<StreamingCamera>> cameras;
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        cameras.push_back(std::make_unique<StreamingCamera>(picture, pictures, kRate));
        rig.configure(i, "127.0.0.1");
        setFieldText(rig.table[i].Port, std::to_string(cameras[i]->port()));
        rig.table[i].MaxSizeMB = kSmallestMaxSizeMB;
        // Recording is switched on before the channels start, because the comparison below also
        // demands the very first picture.
        rig.supervision->SetChannelRecording(i, true);
    }
    rig.supervision->StartAllChannels();

    std::array<uint64_t, kChannelCount> passed{};
    auto allPassed = [&] {
        bool all = true;
        for (uint32_t i = 0; i < kChannelCount; ++i) {
            // The counts of successive polls are added up, and the loop visits all channels even
            // after one falls short, so no channel's count is skipped in a poll.
            passed[i] += rig.controllers[i]->TakeFrameCount();
            all = all && passed[i] >= pictures;
        }
        return all;
    };
    // The streaming time plus 30 seconds of slack: 60 seconds give a limit of 90,000 ms.
    const uint32_t limitMs = uint32_t(secondsToRun()) * 1000 + 30000;
    ASSERT_TRUE(rig.loop.runUntil(allPassed, limitMs))
        << "pictures still missing after the cameras' run";
    uint64_t decoded = 0;
    for (const auto& window : rig.windows) decoded += window->GetDecodedCount();
    // The channels are stopped before the files are opened for reading below.
    rig.supervision->StopAllChannels();

    for (uint32_t i = 0; i < kChannelCount; ++i) {
        SCOPED_TRACE("channel " + std::to_string(i + 1));
        EXPECT_EQ(cameras[i]->connections(), 1u);
        EXPECT_EQ(rig.controllers[i]->GetFailedWriteCount(), 0u);
        const std::vector<uint32_t> sent = cameras[i]->sentLog();
        // Both size checks are ASSERTs because the loop below indexes the two lists with the same
        // k.
        ASSERT_EQ(sent.size(), pictures);
        const std::vector<std::string> recorded =
            recordedPictures(rig.folder.file("chl" + std::to_string(i + 1) + ".dbt"));
        ASSERT_EQ(recorded.size(), sent.size()) << "lost pictures";
        for (size_t k = 0; k < sent.size(); ++k) {
            // The number is compared first, so a lost or swapped picture shows up as a wrong
            // number; the full comparison after it catches damaged bytes.
            ASSERT_EQ(StreamingCamera::numberOf(recorded[k]), sent[k]) << "picture " << k;
            ASSERT_EQ(recorded[k], StreamingCamera::numbered(picture, sent[k]));
        }
    }
    // Only the texts of connections: no error, no watchdog, no failed write.
    for (const LogRow& row : rig.rows()) EXPECT_EQ(row.text, texts::kNetworkConnect) << row;
    EXPECT_GT(decoded, 0u);
}
