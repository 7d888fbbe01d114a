// Colour tables and the pixel conversion.
#include <gtest/gtest.h>

#include "JpegProbe.h"
#include "JpegStreams.h"
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

TEST(JpegColor, TablesAndClamping) {
    const Bytes jpeg = EncodeJpeg({});
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, true);
    CJpegDecoderProbe::ColorTables(decoder);
    EXPECT_EQ(CJpegDecoderProbe::CrToR(decoder, 0), -179);
    EXPECT_EQ(CJpegDecoderProbe::CrToR(decoder, 255), 178);
    EXPECT_EQ(CJpegDecoderProbe::CbToB(decoder, 0), -227);
    EXPECT_EQ(CJpegDecoderProbe::CbToB(decoder, 255), 225);
    struct Case {
        int y, cb, cr, r, g, b;
    };
    for (const Case& c : {Case{128, 128, 128, 128, 128, 128}, Case{255, 128, 255, 255, 164, 255},
                          Case{0, 0, 128, 0, 44, 0}, Case{100, 200, 50, 0, 131, 228}}) {
        unsigned char pixel[4] = {9, 9, 9, 7};
        CJpegDecoderProbe::Pixel(decoder, pixel, c.y, c.cb, c.cr);
        EXPECT_EQ(pixel[0], c.r) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(pixel[1], c.g) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(pixel[2], c.b) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(pixel[3], 7); // the fourth byte is never written
    }
}

TEST(JpegColor, GreyLinesAreTheSamplesCopied) {
    EncodeOptions o;
    o.components = 1;
    o.width = 13;
    o.height = 5;
    const Bytes jpeg = EncodeJpeg(o);
    const Picture ours = OurDecode(jpeg, false);
    const Picture reference = ReferenceDecode(jpeg, JDCT_ISLOW);
    ASSERT_EQ(ours.components, 1);
    EXPECT_LE(Compare(ours, reference).maxAbs, 1);
}

} // namespace
