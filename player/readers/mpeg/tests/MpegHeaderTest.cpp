// Sequence headers and what they write into the frame source; sequence set-up limits.
#include <gtest/gtest.h>

#include "MpegTestSupport.h"

namespace {

struct SequenceSpec {
    int width, height;
    int bitRateValue;
    bool mpeg2;
    int bitRateExtension = 0;
};

std::vector<std::uint8_t> SequenceStream(const SequenceSpec& spec) {
    mpeg_test::BitWriter w;
    w.StartCode(0x1B3);
    w.Put(spec.width & 0xFFF, 12);
    w.Put(spec.height & 0xFFF, 12);
    w.Put(2, 4);   // aspect
    w.Put(4, 4);   // frame rate code
    w.Put(spec.bitRateValue, 18);
    w.Put(1, 1);
    w.Put(112, 10);
    w.Put(0, 1);
    w.Put(0, 1);   // default intra matrix
    w.Put(0, 1);   // default non-intra matrix
    if (spec.mpeg2) {
        w.StartCode(0x1B5);
        w.Put(1, 4);
        w.Put(0x48, 8);
        w.Put(0, 1);  // interlaced
        w.Put(1, 2);  // 4:2:0
        w.Put(spec.width >> 12, 2);
        w.Put(spec.height >> 12, 2);
        w.Put(spec.bitRateExtension, 12);
        w.Put(1, 1);
        w.Put(0, 8);
        w.Put(0, 1);
        w.Put(0, 2);
        w.Put(0, 5);
    }
    w.StartCode(0x1B7);
    return w.bytes;
}

struct HeaderCase {
    SequenceSpec spec;
    std::uint32_t frameWidth, frameHeight, bitRate;
    bool sequenceAccepted;
};

class SequenceHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(SequenceHeader, WritesFrameSizeAndBitRate) {
    const HeaderCase c = GetParam();
    const auto bytes = SequenceStream(c.spec);
    mpeg_test::FakeHost host;
    mpeg::MpegMemoryInput input(bytes);
    mpeg::MpegDecoder decoder(&host);
    decoder.SetInput(&input);
    decoder.InitBitBuffer();
    EXPECT_EQ(decoder.GetHeader(), 1);
    EXPECT_EQ(host.frameWidth, c.frameWidth);
    EXPECT_EQ(host.frameHeight, c.frameHeight);
    EXPECT_EQ(host.bitRate, c.bitRate);
    EXPECT_EQ(decoder.InitSequence(), c.sequenceAccepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceHeader,
    ::testing::Values(HeaderCase{{720, 480, 20000, true}, 720, 240, 8000000, true},
                      HeaderCase{{720, 576, 20000, true}, 720, 288, 8000000, true},
                      HeaderCase{{720, 481, 20000, true}, 720, 240, 8000000, true},
                      // Larger than a slot: clipped, and the stored size says so.
                      HeaderCase{{1920, 1200, 20000, true}, 720, 575, 8000000, true},
                      // MPEG-1 carries its rate in the sequence header; the variable-rate marker
                      // leaves BitRate alone.
                      HeaderCase{{352, 288, 2875, false}, 352, 144, 1150000, true},
                      HeaderCase{{352, 288, 0x3FFFF, false}, 352, 144, 0, true},
                      HeaderCase{{720, 480, 20000, true, 1}, 720, 240, 400u * (20000 + (1 << 18)), true},
                      // Absurd sizes are refused when the sequence starts.
                      HeaderCase{{0, 480, 20000, true}, 0, 240, 8000000, false},
                      HeaderCase{{4000, 4000, 20000, true}, 720, 575, 8000000, false}));

TEST(SequenceHeader, NoSequenceHeaderMeansNoSequence) {
    mpeg_test::FakeHost host;
    const std::vector<std::uint8_t> bytes{0, 0, 1, 0, 0, 0x0F, 0xFF, 0xF8};
    mpeg::MpegMemoryInput input(bytes);
    mpeg::MpegDecoder decoder(&host);
    decoder.SetInput(&input);
    decoder.InitBitBuffer();
    decoder.GetHeader();
    EXPECT_FALSE(decoder.InitSequence());
    EXPECT_FALSE(decoder.DecodePicture(1, 1, 0));
}

}  // namespace
