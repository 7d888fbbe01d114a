// End to end with four fake cameras (tools/fake_camera.py): live pictures, ten seconds of
// recording, the ".dbt" files checked picture by picture against the cameras' log, and
// screenshots of the sixteen and the single view in <build>/artifacts/.
#include "PellumDialogKit.h"
#include "FakeCameraProcess.h"

#include "recorder/CDbtFile.h"
#include "recorder/CFramePool.h"
#include "recorder/app/PellumProgram.h"
#include "platform/QtEventLoop.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace recorder {
namespace {

using test::PellumDialogKit;

// Channel 0 marks a picture that could not be read or carried no tag, since the cameras count from
// 1.
struct RecordedPicture {
    int channel = 0;
    long counter = 0;
    size_t length = 0;
};

// The pictures of one recording, identified by the tag the fake camera writes into each.
std::vector<RecordedPicture> readRecording(const std::string& path) {
    std::vector<RecordedPicture> pictures;
    CDbtFile file;
    CFramePool pool;
    // Yields an empty list if the file does not open. One frame is enough because each picture is
    // copied out before the next read overwrites it.
    if (!file.OpenForRead(path) || !pool.Allocate(kFrameDataSize, 1)) return pictures;
    CFramePtr frame = pool.Get();
    for (uint32_t n = 0; n < file.Count(); ++n) {
        RecordedPicture picture;
        if (file.Seek(n) && file.ReadFrame(*frame)) {
            const std::string bytes(reinterpret_cast<const char*>(frame->GetData()),
                                    frame->GetLength());
            // "channel NN picture NNNNNNNNNN"
            const size_t at = bytes.find("channel ");
            // Offsets from the tag's start: "channel " takes 0-7, the channel digits 8-9, "
            // picture " 10-18 and the counter 19-28. "channel 03 picture 0000000042" gives channel
            // 3, counter 42.
            if (at != std::string::npos && bytes.compare(at + 10, 9, " picture ") == 0) {
                picture.channel = std::atoi(bytes.substr(at + 8, 2).c_str());
                picture.counter = std::atol(bytes.substr(at + 19, 10).c_str());
            }
            picture.length = frame->GetLength();
        }
        // Added even after a failed read, so a damaged frame shows up as channel 0 in the checks
        // instead of silently shortening the list.
        pictures.push_back(picture);
    }
    return pictures;
}

void saveScreenshot(QWidget& widget, const char* name) {
    QDir().mkpath(PELLUM_ARTIFACT_DIR);
    EXPECT_TRUE(widget.grab().save(QString(PELLUM_ARTIFACT_DIR) + "/" + name));
}

// The scenario runs inside program.Run() through onDialogShown and ends by clicking Exit. The
// recordings are compared with the cameras' log only after Run() has returned.
TEST(PellumProgramTest, FourFakeCamerasAreShownAndRecordedPictureByPicture) {
    constexpr int kChannels = 4;
    constexpr int kRate = 10;
    constexpr int kRecordSeconds = 10;
    platform::QtEventLoop loop;
    PellumDialogKit kit;
    // Declared after the kit, so the child that writes the log is ended before the kit's folder
    // goes.
    test::FakeCameraProcess cameras(kChannels, kRate, 12000, kit.dir.file("camera.log"),
                                    {"--pattern", "--width", "352", "--height", "288"});
    // Fewer ports mean the script did not start properly; stopping here keeps the indexing below
    // in range.
    ASSERT_EQ(cameras.ports().size(), size_t(kChannels));
    for (int i = 0; i < kChannels; ++i) {
        kit.configure(i, "127.0.0.1", cameras.ports()[size_t(i)]);
        setFieldText(kit.table[size_t(i)].Name, "Camera " + std::to_string(i + 1));
    }
    app::PellumProgram program(loop, kit.table, kit.services(), kit.dir.file("recinfo.bin"));
    program.onDialogShown = [&](app::CPellumDlg& dialog) {
        auto everyChannel = [&](auto test) {
            for (int i = 0; i < kChannels; ++i)
                if (!test(dialog.GetWindow(i))) return false;
            return true;
        };
        // Recording starts only when every channel is connected and has decoded at least three
        // pictures, so slow connections do not eat into the ten seconds.
        ASSERT_TRUE(PellumDialogKit::waitFor(
            [&] {
                return everyChannel([](qt::CChannelWnd& w) {
                    return (w.model().GetFlags() & CHANNEL_FLAG_CONNECTED) &&
                           w.model().GetDecodedCount() > 2;
                });
            },
            20000));
        QTest::mouseClick(dialog.GetPanel().GetButton(IDC_START_ALL), Qt::LeftButton);
        // The condition never holds, so this simply serves events for the whole recording time.
        PellumDialogKit::waitFor([] { return false; }, kRecordSeconds * 1000);
        saveScreenshot(dialog, "pellum-16-view.png");
        // Picks the third channel's window before the switch to the single view, which is expected
        // to show that one.
        QTest::mouseClick(&dialog.GetWindow(2), Qt::LeftButton, {}, QPoint(30, 40));
        QTest::mouseClick(dialog.GetPanel().GetButton(IDC_VIEW_SINGLE), Qt::LeftButton);
        PellumDialogKit::settle();
        const uint64_t decoded = dialog.GetWindow(2).model().GetDecodedCount();
        // Waits for two more decoded pictures after the switch, say from 50 to 52, so the
        // screenshot shows the new view with fresh pictures. A timeout is not a failure here.
        PellumDialogKit::waitFor(
            [&] { return dialog.GetWindow(2).model().GetDecodedCount() > decoded + 1; }, 5000);
        PellumDialogKit::settle();
        saveScreenshot(dialog, "pellum-single-view.png");
        // Stops the recordings before leaving, and settles so that the queued command has run by
        // the time Exit is clicked.
        QTest::mouseClick(dialog.GetPanel().GetButton(IDC_STOP_ALL), Qt::LeftButton);
        PellumDialogKit::settle();
        QTest::mouseClick(dialog.GetPanel().GetButton(IDC_EXIT), Qt::LeftButton);
    };
    EXPECT_EQ(program.Run(), 0);

    const auto log = cameras.log();
    for (int i = 0; i < kChannels; ++i) {
        SCOPED_TRACE("channel " + std::to_string(i + 1));
        const std::vector<RecordedPicture> recorded = readRecording(kit.recordingPath(i));
        // About ten seconds at ten pictures a second, every one of them in a row.
        ASSERT_GE(recorded.size(), size_t(kRecordSeconds * kRate * 7 / 10));
        ASSERT_TRUE(log.count(i + 1));
        // The log counts channels from 1, the loop from 0.
        const auto& sent = log.at(i + 1);
        for (size_t n = 0; n < recorded.size(); ++n) {
            EXPECT_EQ(recorded[n].channel, i + 1) << n;
            // An assertion, because at() below would throw for a counter the camera never logged.
            ASSERT_TRUE(sent.count(recorded[n].counter)) << n;
            EXPECT_EQ(long(recorded[n].length), sent.at(recorded[n].counter)) << n;
            if (n > 0) {
                // Counters must rise by exactly one: a dropped picture gives a jump, a repeated
                // one a step of 0. The first counter may be anything, as recording begins
                // mid-stream.
                EXPECT_EQ(recorded[n].counter, recorded[n - 1].counter + 1) << n;
            }
        }
    }
    EXPECT_TRUE(std::filesystem::exists(std::string(PELLUM_ARTIFACT_DIR) + "/pellum-16-view.png"));
}

} // namespace
} // namespace recorder
