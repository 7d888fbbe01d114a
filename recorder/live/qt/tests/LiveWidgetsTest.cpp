// The live view's widgets on the offscreen platform: a channel window painting a decoded
// picture under its title strip, its pop-up, and the message list following its rows.
// Screenshots go to the build's artefacts.
#include "recorder/CFramePool.h"
#include "recorder/LiveMessages.h"
#include "recorder/LiveTexts.h"
#include "recorder/qt/CChannelInfoDlg.h"
#include "recorder/qt/CChannelWnd.h"
#include "recorder/qt/CIconStatic.h"
#include "recorder/qt/CMessageListCtrl.h"
#include "recorder/qt/CSortArrowHeader.h"
#include "JpegFixtures.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QImage>

#include <gtest/gtest.h>
#include <testsupport/WaitUntil.h>

#include <cstring>

using namespace recorder;
using namespace recorder::qt;

namespace {

void saveShot(QWidget& widget, const char* name) {
    QDir().mkpath(LIVE_ARTIFACT_DIR);
    widget.grab().toImage().save(QString(LIVE_ARTIFACT_DIR) + "/" + name);
}

bool serveUntil(const std::function<bool()>& done) {
    return testsupport::waitUntil([&] {
        QApplication::processEvents();
        return done();
    });
}

CFramePtr frameOf(CFramePool& pool, const jpegtest::Bytes& jpeg, const platform::SYSTEMTIME* stamp) {
    CFramePtr frame = pool.Get();
    std::memcpy(frame->GetData(), jpeg.data(), jpeg.size());
    frame->SetLength(uint32_t(jpeg.size()));
    if (stamp) frame->SetStamp(stamp);
    return frame;
}

bool isBlack(QRgb pixel) { return qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) < 16; }

} // namespace

TEST(CChannelWnd, PaintsTitleIconsBorderAndTheDecodedPicture) {
    CChannelWnd window(2);
    window.resize(360, 300);
    window.model().Setup("Gate", 0);
    window.model().SetFlags(CHANNEL_FLAG_SELECTED | CHANNEL_FLAG_RECORDING | CHANNEL_FLAG_CONNECTED, 0);
    window.show();
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(kFrameDataSize, 2));
    jpegtest::EncodeOptions options = jpegtest::Layout(352, 288, 3);
    options.camera = true;
    const platform::SYSTEMTIME stamp{2004, 1, 0, 2, 3, 4, 5, 0};
    window.model().Push(frameOf(pool, jpegtest::EncodeJpeg(options), &stamp));
    ASSERT_TRUE(serveUntil([&] { return window.model().GetDecodedCount() == 1; }));
    QApplication::processEvents();
    QImage shot = window.grab().toImage();
    saveShot(window, "channel_window.png");
    EXPECT_EQ(shot.pixel(1, 150), qRgb(255, 0, 0)) << "red border of the current channel";
    EXPECT_TRUE(isBlack(shot.pixel(250, 12))) << "title strip";
    EXPECT_FALSE(isBlack(shot.pixel(180, 160))) << "the picture";
    bool iconDrawn = false;
    for (int x = 286; x < 318; ++x) iconDrawn |= !isBlack(shot.pixel(x, 10));
    EXPECT_TRUE(iconDrawn) << "recording icon";
    bool timeDrawn = false;
    for (int x = 102; x < 237; ++x) timeDrawn |= !isBlack(shot.pixel(x, 10));
    EXPECT_TRUE(timeDrawn) << "time text";

    // Without the selection the border is black; the picture stays after the repaint.
    window.model().SetFlags(0, CHANNEL_FLAG_SELECTED);
    QApplication::processEvents();
    shot = window.grab().toImage();
    EXPECT_TRUE(isBlack(shot.pixel(1, 150)));
    EXPECT_FALSE(isBlack(shot.pixel(180, 160)));
}

TEST(CChannelWnd, HiddenWindowDoesNotDecodeAndReportsMouseToTheDialog) {
    QWidget dialog;
    auto* window = new CChannelWnd(5, &dialog);
    window->resize(200, 160);
    uint32_t clicked = 99, hovered = 99;
    window->onClicked = [&](uint32_t channel) { clicked = channel; };
    window->onHover = [&](uint32_t channel) { hovered = channel; };
    dialog.show();
    window->hide();
    QApplication::processEvents();
    EXPECT_FALSE(window->model().IsShowing());
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->model().IsShowing());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(window, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 60), QPointF(60, 60), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(window, &move);
    EXPECT_EQ(clicked, 5u);
    EXPECT_EQ(hovered, 5u);
}

TEST(CChannelInfoDlg, FillShowsNumberNameTimeAndIcons) {
    QWidget dialog;
    CChannelWnd window(11, &dialog);
    window.resize(200, 160);
    window.model().Setup("Yard", 0);
    window.model().SetFlags(CHANNEL_FLAG_RECORDING, 0);
    window.CreateInfoPopup(&dialog);
    dialog.show();
    window.ShowInfoPopup();
    CChannelInfoDlg* popup = window.GetInfoPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    QList<QLineEdit*> edits = popup->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 3);
    EXPECT_EQ(edits[0]->text(), "12");
    EXPECT_EQ(edits[1]->text(), "Yard");
    saveShot(*popup, "channel_info_popup.png");
    window.HideInfoPopup();
    EXPECT_FALSE(popup->isVisible());
}

TEST(CMessageListCtrl, FollowsTheRowsAndSortsOnHeadingClicks) {
    MessageListModel rows;
    rows.SetHeadings(texts::kMessageListHeadings);
    CMessageListCtrl list(rows);
    list.resize(400, 200);
    EXPECT_EQ(list.model()->columnCount(), 4);
    EXPECT_EQ(list.columnWidth(2), 115);
    EXPECT_EQ(list.model()->headerData(3, Qt::Horizontal).toString(), "Message");
    rows.AddItem({"03", "Gate", "2004/01/02 03:04:05", "Network close."});
    rows.AddItem({"01", "Lobby", "2004/01/02 03:04:06", "Network connect."});
    EXPECT_EQ(list.model()->rowCount(), 2);
    list.show();
    emit list.header()->sectionClicked(0);
    EXPECT_EQ(list.model()->index(0, 1).data().toString(), "Lobby");
    emit list.header()->sectionClicked(0);
    EXPECT_EQ(list.model()->index(0, 1).data().toString(), "Gate");
    EXPECT_EQ(list.sortHeader()->GetSortColumn(), 0);
    EXPECT_FALSE(list.sortHeader()->IsAscending());
    saveShot(list, "message_list.png");
    rows.DeleteAllItems();
    EXPECT_EQ(list.model()->rowCount(), 0);
}

TEST(CIconStatic, LogoIsNinetyByThirty) {
    CIconStatic logo;
    EXPECT_EQ(logo.size(), QSize(90, 30));
    saveShot(logo, "logo.png");
}
