/*
 * Checks the real preview window by grabbing what it paints and reading single pixels, and by
 * counting decodes while the Qt event loop is held or turned. Frames are pushed straight into the
 * window, without a sink or socket. Painting, focus changes and the end of the busy state depend
 * on events, so the tests decide when those are processed.
 */
#include "recorder/preview/CPreviewWnd.h"

#include <recordertest/PlaybackFixtures.h>

#include <QApplication>
#include <QTest>
#include <QImage>

#include <gtest/gtest.h>

using namespace recorder;
using namespace recorder::test;

namespace {

// A picture of one flat colour, so the stretched image area can be checked pixel by pixel.
std::vector<uint8_t> flatJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    jpegtest::Bytes samples(size_t(width) * size_t(height) * 3);
    // Three bytes make one pixel, so the index moves on by whole pixels.
    for (size_t i = 0; i < samples.size(); i += 3) {
        samples[i] = r;
        samples[i + 1] = g;
        samples[i + 2] = b;
    }
    jpegtest::EncodeOptions options = jpegtest::Layout(width, height, 3);
    options.quality = 95;
    return jpegtest::EncodeSamples(options, samples);
}

// JPEG is lossy, so each channel may be off by up to 7: an expected 40 accepts 33 to 47.
bool near(QRgb pixel, int r, int g, int b) {
    return std::abs(qRed(pixel) - r) < 8 && std::abs(qGreen(pixel) - g) < 8 &&
           std::abs(qBlue(pixel) - b) < 8;
}

} // namespace

TEST(CPreviewWnd, DrawsTitleBarPictureAndFocusBorder) {
    CPreviewWnd preview;
    preview.resize(320, 240);
    preview.show();
    preview.Setup("Gate", 0, false);
    PictureFrames frames;
    const platform::SYSTEMTIME stamp = stampAt(7);
    preview.Push(frames.make(flatJpeg(64, 48, 40, 200, 90), &stamp));

    QImage shot = preview.grab().toImage();
    EXPECT_TRUE(near(shot.pixel(300, 12), 0, 0, 0)) << "title bar";
    // The 64x48 picture is stretched, and this point lies about in the middle of the image area,
    // well away from its edges.
    EXPECT_TRUE(near(shot.pixel(160, 130), 40, 200, 90)) << "picture";
    EXPECT_TRUE(near(shot.pixel(0, 120), 0, 0, 0)) << "border without focus";
    // Glyph shapes depend on the font, so no fixed pixel can be expected. The scan covers the name
    // and time areas and stops at the first white pixel.
    bool whiteText = false;
    for (int x = 2; x < 237 && !whiteText; ++x)
        for (int y = 2; y < 18 && !whiteText; ++y)
            whiteText = near(shot.pixel(x, y), 255, 255, 255);
    EXPECT_TRUE(whiteText) << "name and time in white";

    // The focus arrives as a focus event, as when the window system activates the window.
    preview.activateWindow();
    // Keyboard focus is only given inside an active window, so the border check would mean nothing
    // if activation failed; hence the assertion.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    preview.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(preview.hasFocus());
    shot = preview.grab().toImage();
    EXPECT_TRUE(near(shot.pixel(0, 120), 255, 0, 0));
    EXPECT_TRUE(near(shot.pixel(319, 120), 255, 0, 0));
    preview.clearFocus();
    QApplication::processEvents();
    EXPECT_TRUE(near(preview.grab().toImage().pixel(0, 120), 0, 0, 0))
        << "the focus gone, the border black";
    preview.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();

    preview.Close();
    shot = preview.grab().toImage();
    EXPECT_TRUE(near(shot.pixel(160, 130), 0, 0, 0)) << "closed: black image area";
}

TEST(CPreviewWnd, ThrottledWindowDecodesOncePerTurnOfTheLoop) {
    QWidget parent;
    // The parent widget owns the preview and deletes it, so the test must not.
    CPreviewWnd* preview = new CPreviewWnd(&parent);
    preview->resize(160, 120);
    parent.show();
    preview->Setup("Gate", 0, true);
    PictureFrames frames;
    const std::vector<uint8_t> jpeg = flatJpeg(16, 16, 0, 0, 255);
    for (int i = 0; i < 3; ++i) {
        const platform::SYSTEMTIME stamp = stampAt(i);
        preview->Push(frames.make(jpeg, &stamp));
    }
    // The stamps are 0, 1 and 2 seconds, so with interval 0 each frame is due; only the busy
    // window holds back the last two.
    EXPECT_EQ(preview->GetDecodeCount(), 1u) << "busy until the loop turns";
    QApplication::processEvents();
    const platform::SYSTEMTIME stamp = stampAt(10);
    preview->Push(frames.make(jpeg, &stamp));
    EXPECT_EQ(preview->GetDecodeCount(), 2u);
    parent.hide();
    QApplication::processEvents();
    const platform::SYSTEMTIME later = stampAt(11);
    // One second after the last stamp, so the frame is due and only the hidden parent keeps it
    // from being decoded.
    preview->Push(frames.make(jpeg, &later));
    EXPECT_EQ(preview->GetDecodeCount(), 2u) << "hidden";
}
