// CJpegImage: the 24-bit bottom-up picture, its header, buffer reuse and failures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <jpegtest/JpegStreams.h>
#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CJpegImage.h"
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

// The tests encode small JPEGs in memory, decode them through CJpegImage and check the resulting
// DIB, mostly against a second decode of the same bytes: by lines, with SIMD off, in the other
// colour order or into a new image. The pixel checks rest on one layout, computed by Stride and
// At: rows padded to 4 bytes, bottom row first, blue byte first. Other tests decode several
// streams into one image to see what survives a later success, a refusal or a failure part way.
EncodeOptions Size(int width, int height, int components) {
    return Layout(width, height, components);
}

// Rounds 3 bytes per pixel up to a multiple of 4: width 17 gives 51, then 54 with the low two bits
// cleared, so 52. Width 16 gives 48 and has no padding.
size_t Stride(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

// Pixel (x, y), y counted from the top, of the image as B, G, R.
const unsigned char* At(const CJpegImage& image, int x, int y) {
    const BITMAPINFOHEADER* h = image.GetBitmapInfo();
    // The first stored row is the bottom one, so y = 0 of an 11-row picture is stored row 10, at
    // byte 520 with a stride of 52.
    return image.GetPixels() + Stride(h->biWidth) * static_cast<size_t>(h->biHeight - 1 - y) +
           3 * static_cast<size_t>(x);
}

TEST(CJpegImage, ColourAndGreyBecomeBottomUpBgr) {
    for (int components : {3, 1}) {
        const Bytes jpeg = EncodeJpeg(Size(17, 11, components));
        const Picture lines = OurDecode(jpeg, true);
        CJpegImage image;
        ASSERT_TRUE(image.Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())));
        const BITMAPINFOHEADER* h = image.GetBitmapInfo();
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biCompression, BI_RGB);
        EXPECT_EQ(h->biWidth, 17);
        EXPECT_EQ(h->biHeight, 11);
        EXPECT_EQ(h->biBitCount, 24);
        // The image size counts the padding: each row takes 52 bytes, not the 51 of its pixels.
        EXPECT_EQ(h->biSizeImage, 52u * 11);
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 17; ++x) {
                const unsigned char* bgr = At(image, x, y);
                // The line decode is packed without padding, with one byte per pixel for grey and
                // three for colour, so its index differs from that of the DIB.
                const unsigned char* source =
                    lines.pixels.data() + (static_cast<size_t>(y) * 17 + x) * components;
                // The DIB stores blue first and the lines red first. A grey source has one sample,
                // which must appear in all three bytes.
                ASSERT_EQ(bgr[2], source[0]);
                ASSERT_EQ(bgr[1], source[components == 3 ? 1 : 0]);
                ASSERT_EQ(bgr[0], source[components == 3 ? 2 : 0]);
            }
            // Pixel 16 starts at byte 48, so index 3 from it is byte 51, the single padding byte
            // of the row.
            EXPECT_EQ(At(image, 16, y)[3], 0); // row padding
        }
    }
}

TEST(CJpegImage, SameSizeReusesTheBufferAndBadDataKeepsThePicture) {
    const Bytes first = EncodeJpeg(Size(32, 16, 3));
    EncodeOptions other = Size(32, 16, 3);
    // Another seed with the same dimensions, so the second file can go into the buffer of the
    // first.
    other.seed = 9;
    const Bytes second = EncodeJpeg(other);
    CJpegImage image;
    ASSERT_TRUE(image.Decode(first.data(), static_cast<uint32_t>(first.size())));
    const unsigned char* buffer = image.GetPixels();
    ASSERT_TRUE(image.Decode(second.data(), static_cast<uint32_t>(second.size())));
    EXPECT_EQ(image.GetPixels(), buffer);
    // A copy is needed because the pointer alone could not show whether the failed decode below
    // changed the bytes behind it.
    const std::vector<unsigned char> kept(buffer, buffer + image.GetBitmapInfo()->biSizeImage);
    // A hundred bytes without a single FF hold no JPEG marker at all, so the decode fails before
    // any size is known.
    const Bytes garbage(100, 0x42);
    EXPECT_FALSE(image.Decode(garbage.data(), static_cast<uint32_t>(garbage.size())));
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + kept.size()), kept);
    image.Reset();
    EXPECT_EQ(image.GetPixels(), nullptr);
    // After Reset the header pointer can still be read; the zero biSize is what marks the image as
    // empty.
    EXPECT_EQ(image.GetBitmapInfo()->biSize, 0u);
}

TEST(CJpegImage, PictureOverTheLargestSideIsRefusedAndKeepsThePicture) {
    const Bytes small = EncodeJpeg(Size(16, 8, 3));
    const Bytes wide = EncodeJpeg(Size(40, 8, 3));
    const Bytes tall = EncodeJpeg(Size(8, 40, 3));
    CJpegImage image;
    // The last argument limits both sides. The 16x8 picture passes with 32 and becomes the one
    // that the refused pictures must leave alone.
    ASSERT_TRUE(image.Decode(small.data(), static_cast<uint32_t>(small.size()), 32));
    const std::vector<unsigned char> kept(image.GetPixels(),
                                          image.GetPixels() + image.GetBitmapInfo()->biSizeImage);
    // One picture breaks the limit by its width and the other by its height, so a check of only
    // one side would let one through.
    EXPECT_FALSE(image.Decode(wide.data(), static_cast<uint32_t>(wide.size()), 32));
    EXPECT_FALSE(image.Decode(tall.data(), static_cast<uint32_t>(tall.size()), 32));
    EXPECT_EQ(image.GetBitmapInfo()->biWidth, 16);
    EXPECT_EQ(std::vector<unsigned char>(image.GetPixels(), image.GetPixels() + kept.size()), kept);
    // The limit is inclusive: a width of 40 is accepted with a limit of 40.
    EXPECT_TRUE(image.Decode(wide.data(), static_cast<uint32_t>(wide.size()), 40));
}

TEST(CJpegImage, PictureFailingPartWayIsReportedAndShowsNoStaleMemory) {
    EncodeOptions o = Size(64, 32, 3);
    // A restart marker follows each MCU but the last, which gives the test a fixed place at which
    // to break the stream.
    o.restartInterval = 1;
    Bytes jpeg = EncodeJpeg(o);
    // Restart markers count from D0, so D4 is the fifth and stands after the fifth MCU. The search
    // starts at the scan header (DA), which keeps it off matching bytes in the earlier tables.
    const size_t rst = FindMarker(jpeg, 0xD4, FindMarker(jpeg, 0xDA));
    jpeg[rst + 1] = 0xD6; // the second MCU row fails
    CJpegImage image;
    // The call reports failure, yet the image has its header and pixels, which At reads below.
    // This differs from data refused earlier, where the former picture stays.
    EXPECT_FALSE(image.Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())));
    // The rows it did not reach (the upper half is decoded, the lower is not) are zero.
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(At(image, x, y)[0] | At(image, x, y)[1] | At(image, x, y)[2], 0);
}

// The DIB written straight from the samples (SIMD) against lines repacked one by one (scalar),
// for each sampling, grey and progressive, with widths and heights off the MCU grid.
TEST(CJpegImage, DirectRowsMatchTheLinePath) {
    struct Case {
        int width, height, components, h, v;
        bool progressive;
    };
    // Some sizes fill their MCUs exactly, such as 16x16 at 2x2, and others leave a partial one:
    // 17x11 at 2x2 needs a second MCU column for a single pixel.
    const Case cases[] = {
        {1, 1, 3, 2, 2, false},  {17, 11, 3, 2, 2, false}, {33, 15, 3, 2, 1, false},
        {9, 21, 3, 1, 2, false}, {23, 5, 3, 1, 1, false},  {45, 35, 3, 2, 2, true},
        {13, 9, 1, 1, 1, false}, {64, 48, 1, 1, 1, true},  {100, 31, 3, 2, 2, false},
        {8, 16, 3, 1, 1, false}, {16, 16, 3, 2, 2, false}, {7, 17, 3, 1, 2, true}};
    for (const Case& c : cases) {
        EncodeOptions o = Layout(c.width, c.height, c.components, c.h, c.v);
        o.progressive = c.progressive;
        const Bytes jpeg = EncodeJpeg(o);
        CJpegImage simd;
        CJpegImage scalar;
        // The switch is static and so belongs to the class, not to one image. It has to be set
        // before the scalar decode and cleared before the other, or both would take the same path.
        CJpegDecoder::ForceScalar(true);
        ASSERT_TRUE(scalar.Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())));
        CJpegDecoder::ForceScalar(false);
        ASSERT_TRUE(simd.Decode(jpeg.data(), static_cast<uint32_t>(jpeg.size())));
        const size_t size = scalar.GetBitmapInfo()->biSizeImage;
        // Equal sizes are required first, because the size of the scalar picture then bounds the
        // read from both buffers. The comparison includes the row padding.
        ASSERT_EQ(simd.GetBitmapInfo()->biSizeImage, size);
        EXPECT_EQ(std::vector<unsigned char>(simd.GetPixels(), simd.GetPixels() + size),
                  std::vector<unsigned char>(scalar.GetPixels(), scalar.GetPixels() + size))
            << c.width << "x" << c.height << " " << c.components << " " << c.h << "x" << c.v << " "
            << c.progressive;
    }
}

// Rows in R, G, B order are the B, G, R rows with red and blue exchanged, for every sampling,
// grey, progressive and off the MCU grid (the last MCU goes through the edge copy).
TEST(CJpegImage, RedFirstRowsAreTheBgrRowsSwapped) {
    if (!CJpegDecoder::RowsAvailable()) GTEST_SKIP() << "no SSSE3";
    struct Case {
        int width, height, components, h, v;
        bool progressive;
    };
    const Case cases[] = {{17, 11, 3, 2, 2, false}, {33, 15, 3, 2, 1, false},
                          {9, 21, 3, 1, 2, false},  {23, 5, 3, 1, 1, false},
                          {45, 35, 3, 2, 2, true},  {13, 9, 1, 1, 1, false},
                          {100, 31, 3, 2, 2, false}};
    for (const Case& c : cases) {
        EncodeOptions o = Layout(c.width, c.height, c.components, c.h, c.v);
        o.progressive = c.progressive;
        const Bytes jpeg = EncodeJpeg(o);
        const auto decode = [&](bool redFirst) {
            CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
            CJpegDecoder decoder(&stream, true);
            EXPECT_EQ(decoder.Begin(), 0);
            const ptrdiff_t pitch = 3 * c.width;
            // The 16 spare rows equal the tallest MCU used here, so a last MCU row that goes past
            // the picture's height still has room. The resize below cuts them off before the
            // comparison.
            std::vector<unsigned char> pixels(
                static_cast<size_t>(pitch) * static_cast<size_t>(c.height) + 16 * pitch);
            int rows = 0;
            int lines = 0;
            // Each call returns the number of lines it delivered, which moves the output pointer
            // on. The last value outlives the loop, so that a normal end (0) can be told from a
            // negative result.
            while ((lines = decoder.DecodeRows(pixels.data() + pitch * rows, pitch, redFirst)) > 0)
                rows += lines;
            EXPECT_EQ(lines, 0);
            EXPECT_EQ(rows, c.height);
            pixels.resize(static_cast<size_t>(pitch) * static_cast<size_t>(c.height));
            return pixels;
        };
        std::vector<unsigned char> swapped = decode(false);
        // Steps of 3 meet every pixel only because the pitch has no padding; padded rows would
        // shift the swap from the second row on.
        for (size_t i = 0; i < swapped.size(); i += 3) std::swap(swapped[i], swapped[i + 2]);
        EXPECT_EQ(decode(true), swapped) << c.width << "x" << c.height << " " << c.components << " "
                                         << c.h << "x" << c.v << " " << c.progressive;
    }
}

// The Huffman tables an image keeps from one picture to the next: pictures with other tables
// (optimised per picture, progressive scans, a damaged table) in turn give what a new image
// gives, full size and reduced.
TEST(CJpegImage, KeptTablesGiveWhatNewTablesGive) {
    auto optimised = [](unsigned seed, bool progressive) {
        EncodeOptions options = Layout(40, 24, 3, 2, 1, 80);
        options.optimize = true;
        options.progressive = progressive;
        options.seed = seed;
        return EncodeJpeg(options);
    };
    const Bytes a = optimised(1, false);
    const Bytes b = optimised(2, false);
    // If the seed had no effect, the sequence below would repeat one picture and prove nothing
    // about changing tables.
    ASSERT_NE(a, b);
    Bytes damagedTable = a;
    for (size_t i = 0; i + 30 < damagedTable.size(); ++i) {
        if (damagedTable[i] == 0xFF && damagedTable[i + 1] == 0xC4) {
            // Marker, length, table id and 16 counts take 2 + 2 + 1 + 16 = 21 bytes, so offset 25
            // is the fifth symbol. The counts stay intact, and only the meaning of one code
            // changes.
            damagedTable[i + 25] ^= 0x11; // a symbol of the first table
            break;
        }
    }
    ASSERT_NE(damagedTable, a);
    // Picture a returns after b, after the damaged table and after the progressive file, so a
    // table wrongly kept from any of them would show.
    const std::vector<Bytes> sequence = {a, b, a, damagedTable, optimised(3, true), a, b, a};
    for (int fit : {0, 16}) {
        CJpegImage kept;
        for (size_t i = 0; i < sequence.size(); ++i) {
            const Bytes& jpeg = sequence[i];
            const auto length = static_cast<uint32_t>(jpeg.size());
            CJpegImage fresh;
            // The damaged file may decode or fail; the test only asks that the kept image and the
            // new one agree.
            const bool expected = fresh.DecodeToFit(jpeg.data(), length, 0, fit, fit);
            ASSERT_EQ(kept.DecodeToFit(jpeg.data(), length, 0, fit, fit), expected) << i;
            if (!expected) continue;
            const size_t bytes = fresh.GetBitmapInfo()->biSizeImage;
            ASSERT_EQ(kept.GetBitmapInfo()->biSizeImage, bytes) << i;
            EXPECT_EQ(std::memcmp(kept.GetPixels(), fresh.GetPixels(), bytes), 0)
                << "picture " << i << " fit " << fit;
        }
    }
}

TEST(CJpegImage, LineConverters) {
    const unsigned char grey[2] = {10, 20};
    unsigned char out[6] = {};
    CJpegImage::ConvertGrayLine(out, grey, 2);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 6),
              (std::vector<unsigned char>{10, 10, 10, 20, 20, 20}));
    // Counts 0 to 9 cover an empty row, whole groups of four or eight pixels, and the remainders
    // beside them.
    for (int pixels = 0; pixels <= 9; ++pixels) {
        std::vector<unsigned char> rgbx;
        std::vector<unsigned char> expected;
        for (int i = 0; i < pixels; ++i) {
            // Pixel i holds 10i + 1, 10i + 2 and 10i + 3, all different up to 93, so a misplaced
            // byte is noticed. The filler 0x77 must not reach the output.
            const unsigned char r = static_cast<unsigned char>(10 * i + 1);
            rgbx.insert(rgbx.end(), {r, static_cast<unsigned char>(r + 1),
                                     static_cast<unsigned char>(r + 2), 0x77});
            expected.insert(expected.end(), {static_cast<unsigned char>(r + 2),
                                             static_cast<unsigned char>(r + 1), r});
        }
        std::vector<unsigned char> bgr(expected.size() + 4, 0xEE);
        // The length is given in source bytes, 4 per pixel, whereas the grey converter above takes
        // a pixel count.
        CJpegImage::ConvertColorLine(bgr.data(), rgbx.data(), 4 * pixels);
        EXPECT_EQ(std::vector<unsigned char>(bgr.begin(),
                                             bgr.begin() + static_cast<long>(expected.size())),
                  expected)
            << pixels;
        EXPECT_EQ(bgr[expected.size()], 0xEE) << pixels; // nothing written past the row
    }
}

} // namespace
