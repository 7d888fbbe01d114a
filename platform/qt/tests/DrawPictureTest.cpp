#include "platform/DrawPicture.h"
#include "platform/QtDialogUnits.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

// A 2 x 2 bottom-up BGR picture with padded rows (stride 8): top row red, green; bottom row
// blue, white.
struct TwoByTwo {
    std::vector<std::uint8_t> bytes = {
        255, 0, 0,   255, 255, 255, 0, 0, // memory row 0 = bottom: blue, white
        0,   0, 255, 0,   255, 0,   0, 0, // memory row 1 = top: red, green
    };
    PictureView view() const { return {bytes.data(), bytes.size(), 2, 2, 8}; }
};

QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Every byte drawn from a fixed sequence, so each pixel differs from its neighbours.
struct NoisePicture {
    NoisePicture(int width, int height, std::uint32_t seed)
        : width(width), height(height), bytes(size_t(dibStride(width)) * height) {
        for (auto& byte : bytes) {
            seed = seed * 1664525u + 1013904223u;
            byte = std::uint8_t(seed >> 24);
        }
    }
    PictureView view() const {
        return {bytes.data(), bytes.size(), width, height, dibStride(width)};
    }
    int width, height;
    std::vector<std::uint8_t> bytes;
};

} // namespace

TEST(DrawPicture, StretchesABottomUpPictureIntoTheRectangle) {
    TwoByTwo picture;
    QImage target = canvas(6, 6);
    {
        QPainter painter(&target);
        ASSERT_TRUE(drawPicture(painter, QRect(1, 1, 4, 4), picture.view()));
    }
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(4, 2), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(2, 4), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0)); // outside the rectangle
    EXPECT_EQ(target.pixel(5, 5), qRgb(0, 0, 0));
}

TEST(DrawPicture, SourceAboveThePictureIsClippedAndLeavesTheRestAlone) {
    TwoByTwo picture;
    QImage target = canvas(2, 4);
    {
        QPainter painter(&target);
        // One row above the picture, as the player's crop (top - 4) can ask for.
        ASSERT_TRUE(drawPicture(painter, QRect(0, 0, 2, 3), picture.view(), {0, -1, 2, 3}));
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(1, 2), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(0, 3), qRgb(0, 0, 0));
}

TEST(DrawPicture, RefusesAViewThatDoesNotHoldItsRows) {
    TwoByTwo picture;
    PictureView view = picture.view();
    view.size = 10;
    QImage target = canvas(2, 2);
    QPainter painter(&target);
    EXPECT_FALSE(drawPicture(painter, QRect(0, 0, 2, 2), view));
    EXPECT_FALSE(drawPicture(painter, QRect(0, 0, 2, 2), picture.view(), {5, 5, 2, 2}));
}

TEST(QtDialogUnits, MeasuresTheFont) {
    const DialogUnits units = dialogUnitsForFont(QApplication::font());
    EXPECT_GT(units.baseX, 0);
    EXPECT_GT(units.baseY, 0);
}

// Every pixel differs from its neighbours, so a fitted picture that took another source pixel
// than the stretched drawing shows up; shrinking, the same size and enlarging.
TEST(DrawFittedPicture, ShowsWhatTheStretchedDrawingShows) {
    const NoisePicture noise(720, 576, 12345);
    const PictureView view = noise.view();
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{252, 165}, Size{176, 144}, Size{716, 551}, Size{720, 576},
                            Size{1436, 1151}, Size{3, 2}, Size{1, 1}}) {
        QImage stretched = canvas(size.width + 4, size.height + 4);
        QImage fitted = stretched.copy();
        {
            QPainter painter(&stretched);
            ASSERT_TRUE(drawPicture(painter, QRect(2, 2, size.width, size.height), view));
        }
        FittedPicture picture;
        ASSERT_TRUE(picture.fit(view, size.width, size.height));
        {
            QPainter painter(&fitted);
            drawFittedPicture(painter, QPoint(2, 2), picture);
        }
        EXPECT_EQ(fitted, stretched) << size.width << " x " << size.height;
    }
}

// The live view fits each band of rows as the decoder delivers it: whatever the bands, the
// pixels are those of fitting the whole picture, and it is whole once its last row's source is.
TEST(FittedPicture, FittedBandByBandEqualsFittedWhole) {
    const NoisePicture noise(360, 288, 777);
    const PictureView view = noise.view();
    const int height = noise.height;
    struct Case {
        int width, height, band;
    };
    for (const Case c : {Case{252, 167, 8}, Case{252, 167, 1}, Case{90, 72, 37}, Case{720, 576, 16},
                         Case{360, 288, 288}, Case{1, 1, 5}}) {
        FittedPicture whole;
        ASSERT_TRUE(whole.fit(view, c.width, c.height));
        FittedPicture banded;
        ASSERT_TRUE(banded.begin(view, c.width, c.height));
        // The source row under the centre of the last shown row.
        const int lastNeeded = (2 * c.height - 1) * height / (2 * c.height);
        for (int ready = c.band; ready < height; ready += c.band) {
            banded.fitRows(view, ready);
            EXPECT_EQ(banded.complete(), ready > lastNeeded)
                << c.width << " x " << c.height << " at " << ready;
        }
        banded.fitRows(view, height);
        ASSERT_TRUE(banded.complete());
        ASSERT_EQ(banded.width(), c.width);
        EXPECT_TRUE(
            std::equal(whole.bits(), whole.bits() + size_t(c.width) * c.height, banded.bits()))
            << c.width << " x " << c.height << " in bands of " << c.band;
    }
}

// Rows of another picture than the one begun with are not taken: its columns may lie outside.
TEST(FittedPicture, RowsOfAnotherPictureAreNotTaken) {
    TwoByTwo picture;
    FittedPicture fitted;
    ASSERT_TRUE(fitted.begin(picture.view(), 4, 4));
    PictureView narrower = picture.view();
    narrower.width = 1;
    fitted.fitRows(narrower, 2);
    EXPECT_FALSE(fitted.complete());
    fitted.fitRows(picture.view(), 2);
    EXPECT_TRUE(fitted.complete());
}

TEST(FittedPicture, InvalidSourceOrSizeLeavesItEmpty) {
    TwoByTwo picture;
    FittedPicture fitted;
    ASSERT_TRUE(fitted.fit(picture.view(), 4, 4));
    EXPECT_FALSE(fitted.fit(picture.view(), 0, 4));
    EXPECT_TRUE(fitted.empty());
    PictureView cut = picture.view();
    cut.size = 10;
    EXPECT_FALSE(fitted.fit(cut, 4, 4));
    EXPECT_TRUE(fitted.empty());
}
