// Sequence headers and what they write into the frame source; sequence set-up limits.
#include <gtest/gtest.h>

#include "mpegtest/MpegTestSupport.h"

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
    w.Put(2, 4); // aspect
    w.Put(4, 4); // frame rate code
    w.Put(spec.bitRateValue, 18);
    w.Put(1, 1);
    w.Put(112, 10);
    w.Put(0, 1);
    w.Put(0, 1); // default intra matrix
    w.Put(0, 1); // default non-intra matrix
    if (spec.mpeg2) {
        w.StartCode(0x1B5);
        w.Put(1, 4);
        w.Put(0x48, 8);
        w.Put(0, 1); // interlaced
        w.Put(1, 2); // 4:2:0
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
                      HeaderCase{
                          {720, 480, 20000, true, 1}, 720, 240, 400u * (20000 + (1 << 18)), true},
                      // Absurd sizes are refused when the sequence starts.
                      HeaderCase{{0, 480, 20000, true}, 0, 240, 8000000, false},
                      HeaderCase{{4000, 4000, 20000, true}, 720, 575, 8000000, false}));

// A sequence header, then the same sequence extension `repeats` times, then a picture.
std::vector<std::uint8_t> RepeatedExtensions(int bitRateValue, int bitRateExtension,
                                             int vbvExtension, int repeats) {
    mpeg_test::BitWriter w;
    w.StartCode(0x1B3);
    w.Put(720, 12);
    w.Put(576, 12);
    w.Put(2, 4);
    w.Put(3, 4); // 25 pictures a second
    w.Put(bitRateValue, 18);
    w.Put(1, 1);
    w.Put(112, 10);
    w.Put(0, 3);
    for (int i = 0; i < repeats; ++i) {
        w.StartCode(0x1B5);
        w.Put(1, 4);
        w.Put(0x48, 8);
        w.Put(0, 1);
        w.Put(1, 2);
        w.Put(0, 2);
        w.Put(0, 2);
        w.Put(bitRateExtension, 12);
        w.Put(1, 1);
        w.Put(vbvExtension, 8);
        w.Put(0, 1);
        w.Put(0, 2);
        w.Put(0, 5);
    }
    w.StartCode(0x100);
    w.Put(0, 10);
    w.Put(1, 3);
    w.Put(0xFFFF, 16);
    w.Put(0, 1);
    return w.bytes;
}

// The extension holds the high bits of the values the sequence header gave: a stream that
// repeats it (any number of times) states the same rate, and no sum overflows.
TEST(SequenceHeader, RepeatedSequenceExtensionsSetTheHighBitsOnce) {
    for (const int repeats : {1, 2, 9, 40}) {
        const auto bytes = RepeatedExtensions(20000, 0xFFF, 0xFF, repeats);
        mpeg_test::FakeHost host;
        mpeg::MpegMemoryInput input(bytes);
        mpeg::MpegDecoder decoder(&host);
        decoder.SetInput(&input);
        decoder.InitBitBuffer();
        EXPECT_EQ(decoder.GetHeader(), 1);
        const auto& h = decoder.State().headers;
        EXPECT_EQ(h.bit_rate_value, (0xFFF << 18) | 20000) << repeats;
        EXPECT_EQ(h.bit_rate, 400ull * ((0xFFFull << 18) | 20000)) << repeats;
        EXPECT_EQ(h.vbv_buffer_size, (0xFF << 10) | 112) << repeats;
        // Above what BitRate can hold: its largest value.
        EXPECT_EQ(host.bitRate, 0xFFFFFFFFu) << repeats;
        EXPECT_DOUBLE_EQ(h.frame_rate, 25.0);
    }
}

// The fuzz target's input (fuzz/corpus/mpeg_decoder/d8320cb5...): a picture header followed by
// two sequence extensions, read again and again by the picture loop. UBSan stopped it on the
// sum "1908932608 + 268435456"; now every reading gives the extension's own value.
TEST(SequenceHeader, TheFuzzInputOfRepeatedExtensionsKeepsOneRate) {
    const std::vector<std::uint8_t> bytes{0x00, 0x00, 0x01, 0x00, 0x00, 0x0f, 0xff, 0xf8, 0x00,
                                          0x00, 0x01, 0xb5, 0x1a, 0x80, 0xf8, 0x73, 0x8f, 0xcf,
                                          0x00, 0x00, 0x01, 0xb5, 0x1a, 0xff, 0x08};
    mpeg_test::FakeHost host;
    mpeg::MpegMemoryInput input(bytes);
    mpeg::MpegDecoder decoder(&host);
    decoder.SetInput(&input);
    decoder.InitBitBuffer();
    std::vector<int> values;
    for (int i = 0; i < 200; ++i) {
        decoder.GetHeader();
        values.push_back(decoder.State().headers.bit_rate_value);
        if (decoder.EndOfStream()) break;
        input.Seek(0);
        decoder.InitBitBuffer();
    }
    ASSERT_GE(values.size(), 2u);
    for (const int value : values) {
        EXPECT_GE(value, 0);
        EXPECT_EQ(value & 0x3FFFF, 0); // no sequence header: only the extension's high bits
        EXPECT_EQ(value, values.front());
    }
}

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

} // namespace
