/*
 * Exercises JpegWriter and JpegReader on gradients that the tests make themselves. The first group
 * checks colour order, row order, file type and the cropping of a picture to a smaller target. The
 * JpegDamage group feeds cut, patched, random and oversized data, and expects a failed result with
 * a message in lastError instead of a crash or output on stderr. Two helpers near the end call
 * libjpeg directly, because the scan limit needs progressive files that JpegWriter does not make.
 */
#include "platform/Diagnostics.h"
#include "platform/JpegReader.h"
#include "platform/JpegWriter.h"
#include "JpegTestPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

using platform::BgrImage;
using platform::JpegReader;
using platform::JpegWriter;
using platform::RowOrder;

namespace {

// JPEG is lossy, so pictures are compared by their average error per byte. A count of zero would
// divide zero by zero, and the result would fail any less-than check.
double meanAbsoluteDifference(const uint8_t* a, const uint8_t* b, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(count);
}

// Offset of the first marker FF code, or npos.
size_t findMarker(const std::vector<uint8_t>& jpeg, uint8_t code) {
    // Looks at raw byte pairs and does not walk the segments. Writing the bound as i + 1 keeps the
    // pair inside the buffer and lets an empty vector fall through to npos.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
    return std::string::npos;
}

} // namespace

TEST(Jpeg, RoundTripKeepsBlueGreenRedOrder) {
    const BgrImage original = makeGradient(64, 48);
    JpegWriter writer;
    const auto jpeg = writer.encode(original, 90);
    ASSERT_TRUE(jpeg.has_value()) << writer.lastError();
    JpegReader reader;
    const auto decoded = reader.decode(*jpeg);
    ASSERT_TRUE(decoded.has_value()) << reader.lastError();
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->height, 48);
    EXPECT_LT(meanAbsoluteDifference(decoded->pixels.data(), original.pixels.data(),
                                     original.pixels.size()),
              3.0);
    // Top right: blue high, green low, red 64.
    const uint8_t* topRight = decoded->pixels.data() + 63 * 3;
    // At x = 63 and y = 0 the gradient has blue 63 * 255 / 63 = 255, green 0 and red 64. If red
    // and blue were swapped, the first byte would be near 64 and fail here.
    EXPECT_GT(topRight[0], 230);
    EXPECT_LT(topRight[1], 25);
    EXPECT_NEAR(topRight[2], 64, 12);
}

TEST(Jpeg, WritesBaselineAndQualityChangesTheSize) {
    const auto q90 = encodeGradient(64, 48, 90);
    const auto q20 = encodeGradient(64, 48, 20);
    // encodeGradient turns a failed encoding into an empty vector, so this has to come before the
    // marker and size checks, one of which an empty file would pass.
    ASSERT_FALSE(q90.empty());
    EXPECT_NE(findMarker(q90, 0xC0), std::string::npos) << "baseline SOF0";
    EXPECT_EQ(findMarker(q90, 0xC2), std::string::npos) << "not progressive";
    EXPECT_LT(q20.size(), q90.size());
}

TEST(Jpeg, BottomUpRowsAreTheTopDownRowsReversed) {
    const auto jpeg = encodeGradient(40, 30);
    JpegReader reader;
    const auto topDown = reader.decode(jpeg);
    ASSERT_TRUE(topDown.has_value());
    std::vector<uint8_t> bottomUp(topDown->pixels.size());
    // Uses the same buffer size and stride as the top-down picture, so the order of the rows is
    // the one thing that may differ.
    ASSERT_TRUE(reader.decodeInto(jpeg, bottomUp, topDown->stride(), RowOrder::BottomUp));
    // A row is 40 * 3 = 120 bytes. Buffer row 0 must equal picture row 29, and row 29 must equal
    // picture row 0.
    for (int row = 0; row < 30; ++row)
        ASSERT_EQ(0, std::memcmp(bottomUp.data() + size_t(row) * 120,
                                 topDown->pixels.data() + size_t(29 - row) * 120, 120))
            << row;

    // And the writer reads bottom-up rows the same way.
    JpegWriter writer;
    const auto fromBottomUp = writer.encode(bottomUp, 40, 30, 120, RowOrder::BottomUp, 90);
    const auto fromTopDown = writer.encode(*topDown, 90);
    ASSERT_TRUE(fromBottomUp && fromTopDown);
    // Both calls describe the same picture, so the files must match byte for byte and not just
    // look alike.
    EXPECT_EQ(*fromBottomUp, *fromTopDown);
}

TEST(Jpeg, RowsOutsideTheTargetAreDroppedNotWritten) {
    // A 64 x 48 picture into a slot 20 pixels wide (stride 66 bytes) and 10 rows high: the
    // buffer is exactly the slot, so AddressSanitizer sees any write past it.
    const auto jpeg = encodeGradient(64, 48);
    JpegReader reader;
    const auto full = reader.decode(jpeg);
    ASSERT_TRUE(full.has_value());
    // Twenty pixels need 60 bytes, and the remaining 6 hold two more. The comparison below covers
    // all 66 bytes, so the stride sets where a row is cut, not the 20-pixel width, and pixels 20
    // and 21 are written too.
    const size_t stride = 66;
    std::vector<uint8_t> slot(stride * 10, 0xEE);
    ASSERT_TRUE(reader.decodeInto(jpeg, slot, stride, RowOrder::TopDown));
    // Reports the size of the picture, not of the slot, so a caller can tell that something was
    // cropped.
    EXPECT_EQ(reader.lastSize().width, 64);
    for (int row = 0; row < 10; ++row)
        ASSERT_EQ(0, std::memcmp(slot.data() + row * stride,
                                 full->pixels.data() + row * full->stride(), stride));

    // With ten rows of room, bottom-up order keeps the lower edge of the picture, whereas the
    // top-down call above kept the upper edge.
    std::vector<uint8_t> bottom(stride * 10, 0xEE);
    ASSERT_TRUE(reader.decodeInto(jpeg, bottom, stride, RowOrder::BottomUp));
    // Slot row 0 holds picture row 47, the last one.
    EXPECT_EQ(0, std::memcmp(bottom.data(), full->pixels.data() + 47 * full->stride(), stride));

    // A stride of zero has no room for a row, so the call fails instead of dropping everything and
    // reporting success.
    EXPECT_FALSE(reader.decodeInto(jpeg, slot, 0, RowOrder::TopDown));
}

TEST(JpegDamage, TruncatedPicturesFailWithoutNoise) {
    const auto jpeg = encodeGradient(64, 48);
    ::testing::internal::CaptureStderr();
    // Must exist before the decoding starts, like the stderr capture above it. Both have to stay
    // empty at the end, because a bad picture is reported through lastError alone.
    platform::DiagnosticsCapture diagnostics;
    JpegReader reader;
    // Even a picture that lacks only its end marker counts: the entropy decoder runs out of
    // data while it fills its bit buffer for the last blocks.
    for (size_t cut :
         {jpeg.size() / 2, jpeg.size() - 40, jpeg.size() - 2, size_t(2), size_t(1), size_t(0)}) {
        // Keeps the first cut bytes. The lengths run from half the file down to nothing: 2 leaves
        // the start marker alone, and 0 is an empty input.
        const std::vector<uint8_t> truncated(jpeg.begin(), jpeg.begin() + long(cut));
        EXPECT_FALSE(reader.decode(truncated).has_value()) << cut;
        EXPECT_FALSE(reader.lastError().empty()) << cut;
    }
    EXPECT_EQ(diagnostics.count(), 0u) << diagnostics.text();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(JpegDamage, AbsurdSizesAreRefusedBeforeDecoding) {
    auto jpeg = encodeGradient(16, 16);
    // The real file is valid apart from the patched size, so a refusal comes from the size itself
    // and not from other damage.
    const size_t sof = findMarker(jpeg, 0xC0);
    ASSERT_NE(sof, std::string::npos);
    struct Row {
        uint16_t width, height;
    };
    // 65535 x 65535 would need about 12.9 GB at three bytes per pixel. 4097 x 4097 is 16,785,409
    // pixels and is still too many, and the last row has a width of zero.
    for (const Row size : {Row{65535, 65535}, Row{60000, 60000}, Row{4097, 4097}, Row{0, 16}}) {
        // SOF0: FF C0, length (2), precision (1), height (2), width (2)
        jpeg[sof + 5] = uint8_t(size.height >> 8);
        // JPEG stores the high byte first: 60000 is 0xEA60, so EA is written before 60.
        jpeg[sof + 6] = uint8_t(size.height);
        jpeg[sof + 7] = uint8_t(size.width >> 8);
        jpeg[sof + 8] = uint8_t(size.width);
        JpegReader reader;
        EXPECT_FALSE(reader.readSize(jpeg).has_value()) << size.width;
        EXPECT_FALSE(reader.decode(jpeg).has_value()) << size.width;
        std::vector<uint8_t> slot(720 * 3 * 576);
        // The slot is large enough for a cropped picture, but cropping does not lift the limit on
        // the size of the source.
        EXPECT_FALSE(reader.decodeInto(jpeg, slot, 720 * 3, RowOrder::BottomUp)) << size.width;
    }
    // The limit given here counts more than one side: 16 is below 100, but 16 * 16 = 256 pixels is
    // above it.
    JpegReader small(100);
    EXPECT_FALSE(small.decode(encodeGradient(16, 16)).has_value());
    EXPECT_NE(small.lastError().find("limit"), std::string::npos);
}

TEST(JpegDamage, GarbageAndFlippedBytesNeverCrash) {
    const auto jpeg = encodeGradient(32, 32);
    JpegReader reader;
    // Has no start marker, so it cannot be taken for a JPEG at all, unlike the damaged copies
    // below.
    const std::vector<uint8_t> garbage(500, 0x5A);
    EXPECT_FALSE(reader.decode(garbage).has_value());
    EXPECT_FALSE(reader.decode({}).has_value());
    // Each byte of the headers and the first entropy-coded bytes set to 0xFF and to 0x00.
    for (size_t i = 2; i < std::min<size_t>(jpeg.size(), 700); ++i)
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF)}) {
            // Starts from the intact file each time, so every decode sees a single changed byte.
            // The loop begins at 2 to keep the start marker. One reader takes all the copies, so a
            // failed decode must leave it able to accept the next.
            std::vector<uint8_t> damaged = jpeg;
            damaged[i] = value;
            (void)reader.decode(damaged); // success or failure, never a crash or a hang
        }
}

TEST(JpegDamage, WriterRefusesBuffersThatDoNotHoldThePicture) {
    JpegWriter writer;
    // 300 bytes are exactly ten rows of ten pixels. Eleven rows would need 330 bytes, and a row of
    // eleven pixels needs 33, more than the stride of 30.
    std::vector<uint8_t> pixels(10 * 3 * 10);
    EXPECT_FALSE(writer.encode(pixels, 10, 11, 30, RowOrder::TopDown, 90).has_value());
    EXPECT_FALSE(writer.encode(pixels, 11, 10, 30, RowOrder::TopDown, 90).has_value());
    EXPECT_FALSE(writer.encode(pixels, 0, 10, 30, RowOrder::TopDown, 90).has_value());
    // This buffer does hold the picture. The width is the problem, since JPEG has 16 bits for it
    // and 70000 is above 65535.
    std::vector<uint8_t> wide(70000 * 3);
    EXPECT_FALSE(writer.encode(wide, 70000, 1, 70000 * 3, RowOrder::TopDown, 90).has_value());
    EXPECT_FALSE(writer.lastError().empty());
    // A quality beyond 100 is no reason to fail, unlike a wrong size.
    EXPECT_TRUE(writer.encode(pixels, 10, 10, 30, RowOrder::TopDown, 500).has_value());
}

namespace {

// A progressive encoding, which JpegWriter (baseline only) does not make.
std::vector<uint8_t> encodeProgressive(const BgrImage& image) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the process on a fatal error, which this helper
    // accepts for its own valid pictures.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output and updates buffer and size. The caller owns that memory and
    // frees it below.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width);
    cinfo.image_height = JDIMENSION(image.height);
    cinfo.input_components = 3;
    // Lets the blue-first pixels go in without a swap; it is an extension of libjpeg-turbo. It has
    // to be set before jpeg_set_defaults, which picks the file's colour space from it.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    // Comes after jpeg_set_defaults, which would otherwise reset the scan script to a single scan.
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The cast is needed because the libjpeg interface takes non-const rows, although
        // compression just reads them.
        JSAMPROW row =
            const_cast<JSAMPROW>(image.pixels.data() + cinfo.next_scanline * image.stride());
        // Advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The size is final once jpeg_finish_compress has run. Destroying the compressor does not
    // release this buffer, so it is copied and then freed by hand.
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

// The picture with its last scan repeated count more times.
std::vector<uint8_t> repeatLastScan(const std::vector<uint8_t>& jpeg, int count) {
    // The loop goes on after a match, so the last start-of-scan marker wins. Inside the coded data
    // an FF byte is followed by 00 or a restart marker, so the data cannot be mistaken for one.
    size_t lastScan = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) lastScan = i;
    const long end = long(jpeg.size()) - 2; // before EOI
    // Leaves off the two-byte end marker so that more scans can follow. It is put back after the
    // copies, which keeps the file well formed.
    std::vector<uint8_t> repeated(jpeg.begin(), jpeg.begin() + end);
    for (int i = 0; i < count; ++i)
        repeated.insert(repeated.end(), jpeg.begin() + long(lastScan), jpeg.begin() + end);
    repeated.insert(repeated.end(), {0xFF, 0xD9});
    return repeated;
}

} // namespace

TEST(JpegDamage, EndlessScansAreCutShort) {
    // Each scan of a progressive picture re-walks every coefficient, so a small file of
    // repeated scans could cost minutes; past the limit the picture is refused.
    const std::vector<uint8_t> progressive = encodeProgressive(makeGradient(64, 64));
    JpegReader reader;
    // A hundred extra scans still decode, so the limit does not hit files that merely have many
    // scans. It lies somewhere between this count and the 600 of the next line.
    EXPECT_TRUE(reader.decode(repeatLastScan(progressive, 100)).has_value()) << reader.lastError();
    EXPECT_FALSE(reader.decode(repeatLastScan(progressive, 600)).has_value());
    // Makes sure the refusal comes from the scan limit and not from a file that the helper broke.
    EXPECT_NE(reader.lastError().find("too many scans"), std::string::npos) << reader.lastError();
}
