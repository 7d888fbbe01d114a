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
#include <jpegtest/JpegFixtures.h>
#include "platform/DrawPicture.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QLineEdit>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>
#include <testsupport/WaitUntil.h>

#include <cstdlib>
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

CFramePtr frameOf(CFramePool& pool, const jpegtest::Bytes& jpeg,
                  const platform::SYSTEMTIME* stamp) {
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
    window.model().SetFlags(CHANNEL_FLAG_SELECTED | CHANNEL_FLAG_WRITING | CHANNEL_FLAG_CONNECTED,
                            0);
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

// What the screen holds (not a fresh rendering of the widget, so areas left unrepainted show).
QImage onScreen(QWidget& window) { return window.screen()->grabWindow(window.winId()).toImage(); }

// The decode thread fits pictures to the window: what shows is what stretching the decoded
// picture into the picture area shows, at every size, and a later time still reaches the title.
TEST(CChannelWnd, ShowsTheStretchedPictureAtEverySizeAndTheNewTime) {
    CChannelWnd window(0);
    window.resize(256, 192);
    window.model().Setup("Door", 0);
    window.show();
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(kFrameDataSize, 2));
    jpegtest::EncodeOptions options = jpegtest::Layout(720, 576, 3);
    options.camera = true;
    const jpegtest::Bytes jpeg = jpegtest::EncodeJpeg(options);
    platform::SYSTEMTIME stamp{2004, 1, 0, 2, 3, 4, 5, 0};
    window.model().Push(frameOf(pool, jpeg, &stamp));
    ASSERT_TRUE(serveUntil([&] { return window.model().GetDecodedCount() == 1; }));
    // The repaint follows the decode as a queued call: wait for it with a deadline.
    auto expectStretched = [&](const char* when) {
        const QRect area = window.GetPictureRect();
        QImage stretched(area.size(), QImage::Format_RGB32);
        QPainter painter(&stretched);
        ASSERT_TRUE(window.model().GetPicture().Paint([&](const platform::PictureView& view) {
            platform::drawPicture(painter, QRect(QPoint(0, 0), area.size()), view);
        }));
        EXPECT_TRUE(serveUntil([&] {
            return onScreen(window).copy(area).convertToFormat(QImage::Format_RGB32) == stretched;
        })) << when;
    };
    expectStretched("16 view");
    window.resize(706, 551);
    expectStretched("enlarged, before the next picture");

    const QImage titleBefore = onScreen(window).copy(0, 0, window.width(), 23);
    stamp.wSecond = 9;
    window.model().Push(frameOf(pool, jpeg, &stamp));
    ASSERT_TRUE(serveUntil([&] { return window.model().GetDecodedCount() == 2; }));
    expectStretched("the next picture");
    EXPECT_TRUE(serveUntil([&] {
        return onScreen(window).copy(0, 0, window.width(), 23) != titleBefore;
    })) << "the new time";
}

// Picture after picture, as from a camera at full rate: the UI thread offers the next one as
// soon as the decode thread is free, while the repaints of the earlier ones arrive as queued
// calls. Under ThreadSanitizer every one of these hand-overs is checked; in every build none is
// lost and the window ends showing the last picture.
TEST(CChannelWnd, HandsPictureAfterPictureToTheUiThread) {
    CChannelWnd window(0);
    window.resize(360, 300);
    window.model().Setup("Stream", 0);
    window.show();
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(kFrameDataSize, 2));
    jpegtest::EncodeOptions options = jpegtest::Layout(352, 288, 3);
    options.camera = true;
    const jpegtest::Bytes scene = jpegtest::EncodeJpeg(options);
    const jpegtest::Bytes white =
        jpegtest::EncodeSamples(options, jpegtest::Bytes(size_t(352 * 288 * 3), 255));
    constexpr int kPictures = 300;
    platform::SYSTEMTIME stamp{2004, 1, 0, 2, 3, 0, 0, 0};
    for (int i = 0; i < kPictures; ++i) {
        ASSERT_TRUE(serveUntil([&] { return !window.model().IsBusy(); })) << "picture " << i;
        stamp.wMinute = uint16_t(i / 60);
        stamp.wSecond = uint16_t(i % 60);
        window.model().Push(frameOf(pool, i + 1 == kPictures ? white : scene, &stamp));
    }
    ASSERT_TRUE(serveUntil([&] { return window.model().GetDecodedCount() == kPictures; }));
    EXPECT_TRUE(serveUntil([&] {
        const QRgb pixel = onScreen(window).pixel(window.GetPictureRect().center());
        return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
    })) << "the last picture";
}

// While its recording moves to a new size, the window says "relocating" over the live picture:
// white text on a black backing, so it reads over a white picture as over a dark one. The
// screen is checked after a picture that repaints only the picture area, as pictures do.
TEST(CChannelWnd, RelocatingReadsOnABackingOverLightAndDarkPictures) {
    const struct {
        const char* name;
        uint8_t level; // the picture's grey
    } cases[] = {{"white", 255}, {"light grey", 200}, {"dark", 60}};
    jpegtest::EncodeOptions options = jpegtest::Layout(352, 288, 3);
    options.camera = true;
    const jpegtest::Bytes scene = jpegtest::EncodeJpeg(options);
    for (const auto& c : cases) {
        CChannelWnd window(0);
        window.resize(360, 300);
        window.model().Setup("Yard", 0);
        window.model().SetFlags(CHANNEL_FLAG_RELOCATING, 0);
        window.show();
        CFramePool pool;
        ASSERT_TRUE(pool.Allocate(kFrameDataSize, 2));
        const jpegtest::Bytes flat =
            jpegtest::EncodeSamples(options, jpegtest::Bytes(size_t(352 * 288 * 3), c.level));
        window.model().Push(frameOf(pool, scene, nullptr));
        ASSERT_TRUE(serveUntil([&] { return window.model().GetDecodedCount() == 1; })) << c.name;
        ASSERT_TRUE(serveUntil([&] { return !window.model().IsBusy(); })) << c.name;
        window.model().Push(frameOf(pool, flat, nullptr));
        ASSERT_TRUE(serveUntil([&] { return window.model().GetDecodedCount() == 2; })) << c.name;

        // Where the text lies: its extent, centred in the picture area.
        const QRect picture = window.GetPictureRect();
        QRect text(QPoint(0, 0), QFontMetrics(window.font()).size(0, texts::kRelocating));
        text.moveCenter(picture.center());
        auto isPicture = [&](QRgb p) {
            return std::abs(qRed(p) - c.level) < 16 && std::abs(qGreen(p) - c.level) < 16 &&
                   std::abs(qBlue(p) - c.level) < 16;
        };
        QImage shot;
        EXPECT_TRUE(serveUntil([&] {
            shot = onScreen(window);
            return isPicture(shot.pixel(picture.center().x(), text.bottom() + 30));
        })) << c.name
            << ": the flat picture";
        int black = 0, white = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                black += isBlack(p);
                white += qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230;
            }
        const int area = text.width() * text.height();
        EXPECT_GT(black, area / 2) << c.name << ": the backing under the text";
        EXPECT_GT(white, area / 20) << c.name << ": the white text on it";
        QDir().mkpath(LIVE_ARTIFACT_DIR);
        shot.save(QString(LIVE_ARTIFACT_DIR) + "/channel_window_relocating_" +
                  QString::number(c.level) + ".png");
    }
}

// In the 16 view a window is about 200 pixels wide: the classic icon places (286 and 318) lie
// outside it. The icons go to the right edge, the time whole before them.
TEST(CChannelWnd, InANarrowWindowTheIconsSitAtTheRightEdgeAndTheTimeStaysWhole) {
    CChannelWnd window(0);
    window.resize(211, 190);
    window.model().Setup("Camera 1", 0);
    window.model().SetFlags(CHANNEL_FLAG_WRITING | CHANNEL_FLAG_CONNECTED, 0);
    window.show();
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(kFrameDataSize, 2));
    jpegtest::EncodeOptions options = jpegtest::Layout(352, 288, 3);
    options.camera = true;
    const platform::SYSTEMTIME stamp{2026, 12, 4, 17, 17, 11, 59, 0};
    window.model().Push(frameOf(pool, jpegtest::EncodeJpeg(options), &stamp));
    ASSERT_TRUE(serveUntil([&] { return window.model().GetDecodedCount() == 1; }));
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    saveShot(window, "channel_window_narrow.png");

    const int timeWidth = QFontMetrics(window.font()).horizontalAdvance("2026/12/17 17:11:59");
    const TitleStripLayout at = CChannelWnd::LayoutTitleStrip(window.width(), timeWidth);
    EXPECT_FALSE(at.partPositions);
    EXPECT_GE(at.time.width(), timeWidth) << "the time is whole";
    EXPECT_GE(at.time.left(), 2);
    EXPECT_LT(at.time.right(), at.recordIcon.x() + 8) << "before the recording icon's drawing";
    EXPECT_LT(at.recordIcon.x() + 24, at.connectedIcon.x() + 2 + 1) << "the icons do not overlap";
    EXPECT_LE(at.connectedIcon.x() + 31, window.width() - 2) << "inside the window";
    auto lit = [&](int left, int right) {
        int count = 0;
        for (int x = left; x < right; ++x)
            for (int y = 3; y < 18; ++y) count += !isBlack(shot.pixel(x, y));
        return count;
    };
    EXPECT_GT(lit(at.recordIcon.x() + 8, at.recordIcon.x() + 24), 20) << "recording icon";
    EXPECT_GT(lit(at.connectedIcon.x() + 2, at.connectedIcon.x() + 31), 20) << "connection icon";
    EXPECT_GT(lit(at.time.right() - 7, at.time.right() + 1), 5) << "the seconds' last digit";
    EXPECT_GT(lit(at.time.left(), at.time.left() + 8), 5) << "the year's first digit";

    // Where they fit, the classic places hold: the 4 and the 1 view.
    for (int width : {360, 420, 846}) {
        const TitleStripLayout part = CChannelWnd::LayoutTitleStrip(width, timeWidth);
        EXPECT_TRUE(part.partPositions) << width;
        EXPECT_EQ(part.recordIcon, QPoint(286, 2)) << width;
        EXPECT_EQ(part.connectedIcon, QPoint(318, 2)) << width;
        EXPECT_EQ(part.name, QRect(QPoint(2, 2), QPoint(101, 17))) << width;
        EXPECT_EQ(part.time.left(), 102) << width;
        EXPECT_GE(part.time.width(), timeWidth) << width;
        EXPECT_GE(part.time.width(), 135) << width;
    }
}

// Narrower than the 16 view's default cells (a small main window) the strip shows the time of
// day whole, then nothing: never a cut stamp, which would misread ("10:09" for 22:10:09).
TEST(CChannelWnd, ANarrowerWindowShowsTheTimeOfDayWholeOrNoTime) {
    const QFontMetrics metrics(QApplication::font());
    const QString stamp = "2026/12/17 22:10:09";
    QString before = stamp;
    bool timeOfDayAlone = false;
    for (int width = 420; width >= 20; --width) {
        const QString shown = CChannelWnd::FitTimeText(stamp, metrics, width);
        ASSERT_TRUE(shown == stamp || shown == "22:10:09" || shown.isEmpty())
            << width << ": " << shown.toStdString();
        const int shownWidth = metrics.horizontalAdvance(shown);
        if (!shown.isEmpty()) {
            EXPECT_GE(CChannelWnd::LayoutTitleStrip(width, shownWidth).time.width(), shownWidth)
                << width;
        }
        EXPECT_LE(shown.size(), before.size()) << width << ": a narrower window never shows more";
        timeOfDayAlone |= shown == "22:10:09";
        before = shown;
    }
    EXPECT_TRUE(timeOfDayAlone);
    EXPECT_EQ(CChannelWnd::FitTimeText(stamp, metrics, 211), stamp) << "the 16 view's default cell";
    EXPECT_EQ(CChannelWnd::FitTimeText(stamp, metrics, 20), "");

    // As drawn, in a window with room for the time of day alone (no name): nothing lit left of it.
    int width = 211;
    while (CChannelWnd::FitTimeText(stamp, metrics, width) == stamp) --width;
    CChannelWnd window(0);
    window.resize(width, 150);
    window.model().Setup("", 0);
    window.show();
    CFramePool pool;
    ASSERT_TRUE(pool.Allocate(kFrameDataSize, 2));
    const platform::SYSTEMTIME time{2026, 12, 4, 17, 22, 10, 9, 0};
    window.model().Push(frameOf(pool, jpegtest::EncodeJpeg(jpegtest::Layout(64, 48, 3)), &time));
    ASSERT_TRUE(serveUntil([&] { return window.model().GetDecodedCount() == 1; }));
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    const int timeWidth = QFontMetrics(window.font()).horizontalAdvance("22:10:09");
    const QRect at = CChannelWnd::LayoutTitleStrip(width, timeWidth).time;
    auto litIn = [&](int left, int right) {
        int count = 0;
        for (int x = left; x < right; ++x)
            for (int y = 3; y < 18; ++y) count += !isBlack(shot.pixel(x, y));
        return count;
    };
    EXPECT_EQ(litIn(3, at.left() - 1), 0) << "no part of the date";
    EXPECT_GT(litIn(at.left(), at.left() + 8), 5) << "the hour's first digit";
}

namespace {

// The dialog behind the channel windows: counts the mouse moves that reach it.
class MoveCounter : public QWidget {
public:
    MoveCounter() { setMouseTracking(true); }
    int moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        ++moves;
        QWidget::mouseMoveEvent(event);
    }
};

} // namespace

TEST(CChannelWnd, HiddenWindowDoesNotDecodeAndReportsMouseToTheDialog) {
    MoveCounter dialog;
    dialog.resize(400, 300);
    auto* window = new CChannelWnd(5, &dialog);
    window->setGeometry(20, 20, 200, 160);
    uint32_t clicked = 99, hovered = 99;
    int hovers = 0;
    window->onClicked = [&](uint32_t channel) { clicked = channel; };
    window->onHover = [&](uint32_t channel) {
        hovered = channel;
        ++hovers;
    };
    dialog.show();
    window->hide();
    QApplication::processEvents();
    EXPECT_FALSE(window->model().IsShowing());
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->model().IsShowing());

    // The mouse as the window system moves it: over the background, then over the window.
    QTest::mouseMove(&dialog, QPoint(300, 250));
    const int backgroundMoves = dialog.moves;
    EXPECT_GT(backgroundMoves, 0);
    QTest::mouseMove(window, QPoint(60, 60));
    QTest::mouseMove(window, QPoint(70, 65));
    EXPECT_EQ(hovered, 5u);
    EXPECT_EQ(hovers, 2);
    EXPECT_EQ(dialog.moves, backgroundMoves)
        << "the window takes its moves; the dialog would hide the pop-up";
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicked, 5u);
}

TEST(CChannelInfoDlg, FillShowsNumberNameTimeAndIcons) {
    QWidget dialog;
    CChannelWnd window(11, &dialog);
    window.resize(200, 160);
    window.model().Setup("Yard", 0);
    window.model().SetFlags(CHANNEL_FLAG_WRITING, 0);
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

namespace {

// Clicks a heading as the mouse does, on the header's viewport: a first-row section, or the
// second row (the message column).
void clickHeading(CMessageListCtrl& list, int column) {
    CSortArrowHeader* heading = list.sortHeader();
    QPoint at;
    if (column == heading->GetSecondRowSection()) {
        at = heading->GetSecondRowRect().center();
    } else {
        at = QPoint(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2,
                    heading->GetSecondRowRect().top() / 2);
    }
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

TEST(CMessageListCtrl, FollowsTheRowsAndSortsOnHeadingClicks) {
    MessageListModel rows;
    rows.SetHeadings(texts::kMessageListHeadings);
    CMessageListCtrl list(rows);
    list.resize(400, 200);
    EXPECT_EQ(list.model()->columnCount(), 4);
    EXPECT_EQ(list.model()->headerData(3, Qt::Horizontal).toString(), "Message");
    rows.AddItem({"03", "Gate", "2004/01/02 03:04:05", "Network close."});
    rows.AddItem({"01", "Lobby", "2004/01/02 03:04:06", "Network connect."});
    EXPECT_EQ(list.model()->rowCount(), 2);
    list.show();
    QApplication::processEvents();
    clickHeading(list, 0);
    EXPECT_EQ(list.model()->index(0, 1).data().toString(), "Lobby");
    clickHeading(list, 0);
    EXPECT_EQ(list.model()->index(0, 1).data().toString(), "Gate");
    EXPECT_EQ(list.sortHeader()->GetSortColumn(), 0);
    EXPECT_FALSE(list.sortHeader()->IsAscending());
    // The message heading, in the header's second row.
    clickHeading(list, 3);
    EXPECT_EQ(list.sortHeader()->GetSortColumn(), 3);
    EXPECT_EQ(list.model()->index(0, 3).data().toString(), "Network close.");
    // A double click is two clicks: the order flips twice.
    const QPoint time(list.sortHeader()->sectionViewportPosition(2) + 5, 5);
    QTest::mouseClick(list.sortHeader()->viewport(), Qt::LeftButton, {}, time);
    QTest::mouseDClick(list.sortHeader()->viewport(), Qt::LeftButton, {}, time);
    QTest::mouseRelease(list.sortHeader()->viewport(), Qt::LeftButton, {}, time);
    EXPECT_EQ(list.sortHeader()->GetSortColumn(), 2);
    EXPECT_FALSE(list.sortHeader()->IsAscending())
        << "ascending on the click, descending on the double click";
    EXPECT_EQ(list.model()->index(0, 1).data().toString(), "Lobby");
    saveShot(list, "message_list.png");
    rows.DeleteAllItems();
    EXPECT_EQ(list.model()->rowCount(), 0);
}

// The panel gives the list about 205 pixels (190 beside its scroll bar): the classic columns
// (20, 54, 115, 192) would show "Came..." and "2026/12/17 17:..." and no message. Two lines a
// row keep each part readable.
TEST(CMessageListCtrl, ARowIsReadableInTheNarrowPanel) {
    MessageListModel rows;
    rows.SetHeadings(texts::kMessageListHeadings);
    CMessageListCtrl list(rows);
    list.resize(205, 240);
    for (int i = 0; i < 30; ++i) // enough for the vertical scroll bar
        rows.AddItem({"16", "Camera 16", "2026/12/17 17:11:05", "Max size raised to 235 MB."});
    list.show();
    QApplication::processEvents();
    const CMessageListCtrl::ShownRow shown = list.GetShownRow(0);
    EXPECT_EQ(shown.id, "16");
    EXPECT_EQ(shown.name, "Camera 16");
    EXPECT_EQ(shown.time, "17:11:05");
    EXPECT_EQ(shown.message, "Max size raised to 235 MB.");
    // Every heading whole; the columns fit the list's width.
    CSortArrowHeader* heading = list.sortHeader();
    int used = 0;
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(heading->sectionSize(c), heading->sectionSizeHint(c)) << c;
        used += heading->sectionSize(c);
    }
    EXPECT_LE(used, list.viewport()->width());
    EXPECT_GE(heading->GetSecondRowRect().width(), heading->sectionSizeHint(3));
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
    // The tooltip holds the whole row, with the date.
    EXPECT_EQ(list.model()->index(0, 2).data(Qt::ToolTipRole).toString(),
              "16  Camera 16  2026/12/17 17:11:05  Max size raised to 235 MB.");
    saveShot(list, "message_list_panel.png");
    // A name longer than its room is cut with "...", never running into the time.
    rows.AddItem(
        {"02", "Entrance camera of the north gate", "2026/12/17 17:11:06", "Network connect."});
    const CMessageListCtrl::ShownRow longName = list.GetShownRow(30);
    EXPECT_TRUE(longName.name.endsWith(QChar(0x2026))) << longName.name.toStdString();
    EXPECT_LE(QFontMetrics(list.font()).horizontalAdvance(longName.name), heading->sectionSize(1));
}

TEST(CIconStatic, LogoIsNinetyByThirty) {
    CIconStatic logo;
    EXPECT_EQ(logo.size(), QSize(90, 30));
    saveShot(logo, "logo.png");
}
