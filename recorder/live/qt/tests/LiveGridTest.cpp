// Sixteen channel windows on the Qt event loop, fed by sixteen loopback cameras through the
// real chain and supervision, as the main dialog will hold them. A screenshot of the grid and
// of the message list goes to the build's artefacts.
#include "recorder/CChannelController.h"
#include "recorder/CDbtWriter.h"
#include "recorder/ChannelSupervision.h"
#include "recorder/LiveTexts.h"
#include "recorder/PlatformStreamSocket.h"
#include "recorder/qt/CChannelWnd.h"
#include "recorder/qt/CMessageListCtrl.h"
#include <jpegtest/JpegFixtures.h>
#include <recordertest/StreamingCamera.h>
#include <recordertest/TempDir.h>
#include "platform/QtEventLoop.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QImage>

#include <gtest/gtest.h>

using namespace recorder;
using namespace recorder::qt;

// Locals are destroyed in reverse order of declaration, and the set-up relies on it: the
// supervision goes first, then the controllers, the grid with its windows, the cameras, and last
// the loop that the socket factories were made from.
TEST(LiveGrid, SixteenCamerasShowInTheirWindowsOnTheQtLoop) {
    platform::QtEventLoop loop;
    test::TempDir folder;
    ChannelTable table("kiwi");
    MessageListModel log;
    log.SetHeadings(texts::kMessageListHeadings);

    jpegtest::EncodeOptions options = jpegtest::Layout(352, 288, 3);
    options.camera = true;
    const jpegtest::Bytes jpeg = jpegtest::EncodeJpeg(options);
    std::vector<std::unique_ptr<test::StreamingCamera>> cameras;

    QWidget grid;
    auto* layout = new QGridLayout(&grid);
    layout->setSpacing(2);
    // Plain pointers suffice here: each window has the grid as its parent, and the grid deletes
    // it.
    std::vector<CChannelWnd*> windows;
    std::vector<std::unique_ptr<CChannelController>> controllers;
    ChannelSupervision::Windows windowModels{};
    ChannelSupervision::Controllers controllerPointers{};
    for (uint32_t i = 0; i < kChannelCount; ++i) {
        cameras.push_back(std::make_unique<test::StreamingCamera>(
            std::string(jpeg.begin(), jpeg.end()), 750, 25.0));
        setFieldText(table[i].Name, "Camera " + std::to_string(i + 1));
        setFieldText(table[i].Host, "127.0.0.1");
        // Each channel connects to its own camera's port, so the table entry and the camera must
        // share the index i.
        setFieldText(table[i].Port, std::to_string(cameras[i]->port()));
        setFieldText(table[i].FilePath, folder.file("chl" + std::to_string(i + 1) + ".dbt"));
        table[i].MaxSizeMB = kSmallestMaxSizeMB;
        auto* window = new CChannelWnd(i, &grid);
        window->setMinimumSize(352, 200);
        // Four windows a row: channel index 6 lands in row 1, column 2.
        layout->addWidget(window, int(i / 4), int(i % 4));
        windows.push_back(window);
        controllers.push_back(std::make_unique<CChannelController>(platformSocketFactory(loop)));
        windowModels[i] = &window->model();
        controllerPointers[i] = controllers.back().get();
    }
    grid.show();
    {
        ChannelSupervision supervision(loop, table, windowModels, controllerPointers, log);
        // Index 3 is the channel named "Camera 4", whose file is chl4.dbt; it is the one channel
        // set to record here, before the start.
        supervision.SetChannelRecording(3, true);
        supervision.StartAllChannels();
        // The decode threads run at idle priority: on a loaded machine they may wait long.
        auto allShown = [&] {
            for (CChannelWnd* window : windows)
                if (window->model().GetDecodedCount() < 1) return false;
            // One decoded picture per window is not enough: the log must also hold at least one
            // row per channel, as its rows are checked below.
            return log.GetItemCount() >= kChannelCount;
        };
        ASSERT_TRUE(loop.runUntil(allShown, 45000));
        // The condition is never true, so the loop runs for the whole time limit and repaints
        // still queued after the last decode get their turn.
        loop.runUntil([] { return false; }, 100);
        QApplication::processEvents();

        QImage shot = grid.grab().toImage();
        QDir().mkpath(LIVE_ARTIFACT_DIR);
        shot.save(QString(LIVE_ARTIFACT_DIR) + "/live_grid.png");
        for (CChannelWnd* window : windows) {
            const QPoint centre = window->geometry().center();
            // The window's geometry is in the grid's coordinates, which are also those of the
            // grabbed image.
            const QRgb pixel = shot.pixel(centre);
            // The three colours are summed: (16, 16, 16) gives 48 and fails as too dark, (20, 20,
            // 20) gives 60 and passes.
            EXPECT_GT(qRed(pixel) + qGreen(pixel) + qBlue(pixel), 48)
                << "channel " << window->model().GetChannelIndex();
            EXPECT_TRUE(window->model().GetFlags() & CHANNEL_FLAG_CONNECTED);
        }
        // Column 3 holds the message. One row with another text, such as a lost connection, fails
        // the test.
        for (size_t row = 0; row < log.GetItemCount(); ++row)
            EXPECT_EQ(log.GetItemText(row, 3), texts::kNetworkConnect);

        CMessageListCtrl list(log);
        list.resize(420, 300);
        list.show();
        QApplication::processEvents();
        list.grab().toImage().save(QString(LIVE_ARTIFACT_DIR) + "/live_log.png");
    }
}
