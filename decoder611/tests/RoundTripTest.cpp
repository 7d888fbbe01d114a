// Pictures through the test encoder and back through Dec611 and yuv2rgb_24: a fault in band
// geometry, band order, code tables or filters shows as a collapse of the PSNR.
#include "DecoderFixture.h"
#include "HeaderWriter.h"
#include "PictureEncoder.h"
#include "TestPicture.h"

#include <cmath>
#include <vector>

namespace {

using namespace zunder::enc;

struct Decoded {
    std::vector<uint8_t> yuv;
    std::vector<uint8_t> rgb;
};

// Runs the client's calling order on one frame; the test fails when a call does.
Decoded decodeFrame(const std::vector<uint8_t>& data, bool pal) {
    const int32_t height = pal ? ZUNDER_PAL_HEIGHT : ZUNDER_NTSC_HEIGHT;
    FrameHeaderFields fields;
    fields.pal = pal;
    fields.blockCount = uint16_t(1 + data.size() / 512);
    const Hdr611 header = makeHeader(fields);
    DecHdrInfo info{};
    Decoded out{std::vector<uint8_t>(ZUNDER_YUV_SIZE(height)),
                std::vector<uint8_t>(ZUNDER_RGB_SIZE(height))};
    EXPECT_EQ(Alloc611Dec(pal ? 1 : 0), 1);
    EXPECT_EQ(DecHdr(&header, &info), 1);
    EXPECT_EQ(info.DataLength, data.size());
    EXPECT_EQ(Dec611(data.data(), out.yuv.data()), 1);
    EXPECT_EQ(yuv2rgb_24(out.yuv.data(), out.rgb.data()), 0);
    return out;
}

double psnr(double squaredError, size_t count) {
    const double mse = squaredError / double(count);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// PSNR of the luma and the chroma of the U Y V Y picture (below the stripe) against the source.
struct PlanePsnr {
    double luma;
    double chroma;
};

PlanePsnr comparePlanes(const YuvPicture& source, const std::vector<uint8_t>& yuv) {
    double lumaError = 0, chromaError = 0;
    for (int32_t r = 0; r < source.height; ++r) {
        const uint8_t* row = yuv.data() + size_t(r + 10) * 1440;
        for (int32_t i = 0; i < 360; ++i) {
            const size_t c = size_t(r) * 360 + size_t(i);
            const size_t y = size_t(r) * 720 + size_t(2 * i);
            chromaError +=
                std::pow(row[4 * i] - source.u[c], 2) + std::pow(row[4 * i + 2] - source.v[c], 2);
            lumaError += std::pow(row[4 * i + 1] - source.y[y], 2) +
                         std::pow(row[4 * i + 3] - source.y[y + 1], 2);
        }
    }
    const size_t pixels = size_t(source.height) * 720;
    return {psnr(lumaError, pixels), psnr(chromaError, pixels)};
}

struct RoundTripCase {
    const char* name;
    bool pal;
    float step;
    int32_t codingClass;
    double minLuma;
};

class RoundTrip : public DecoderTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, KeepsPicture) {
    const RoundTripCase& c = GetParam();
    const YuvPicture source = makeTestPicture({c.pal ? 288 : 243, 11, 5});
    EncodeSettings settings;
    settings.step = c.step;
    settings.codingClass = c.codingClass;
    const std::vector<uint8_t> data = encodePicture(source, settings);
    const Decoded decoded = decodeFrame(data, c.pal);
    const PlanePsnr quality = comparePlanes(source, decoded.yuv);
    EXPECT_GT(quality.luma, c.minLuma) << data.size() << " bytes";
    EXPECT_GT(quality.chroma, c.minLuma);
    // A frame of the encoder raises no event.
    EXPECT_STREQ(GetLastErrorMsg(), "U N K N O W N   E R R O R!");
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip,
                         ::testing::Values(RoundTripCase{"PalFine", true, 0.5f, ClassAuto, 48.0},
                                           RoundTripCase{"NtscFine", false, 0.5f, ClassAuto, 48.0},
                                           RoundTripCase{"PalClass0", true, 2.0f, 0, 46.0},
                                           RoundTripCase{"NtscClass1", false, 2.0f, 1, 46.0},
                                           RoundTripCase{"PalCoarse", true, 8.0f, ClassAuto, 40.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
