// The input buffer, the stream contract and the entropy bit readers.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <random>

#include "JpegProbe.h"
#include <jpegtest/JpegStreams.h>
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

// Drives the decoder's input side from both ends. Scripted streams fail, return odd counts or
// deliver one byte per read, and the tests check the resulting error, the attach and detach counts
// or the decoded lines. The entropy reader tests instead put chosen bytes behind a small grey
// frame header and pull bits out through CJpegDecoderProbe, bypassing the scan. There the fixture
// owns the bytes and streams, which must outlive the decoders reading them.
Bytes GreyHeader() { return HeaderWith(0xC0, SofPayload(8, 8, {{1, 0x11, 0}})); }

TEST(JpegInput, FailingFirstReadEndsConstructionWithOneAttachAndOneDetach) {
    auto stream = std::make_unique<ScriptedStream>(EncodeJpeg({}));
    stream->failAtCall = 1;
    {
        // The inner scope ends the decoder while the stream lives on, so its detach count can be
        // checked again after the destructor has run.
        CJpegDecoder decoder(stream.get(), true);
        EXPECT_EQ(decoder.GetError(), JpegDecodeError::StreamRead);
        EXPECT_EQ(decoder.Begin(), -1);
        EXPECT_EQ(stream->attaches, 1);
        EXPECT_EQ(stream->detaches, 1);
    }
    EXPECT_EQ(stream->detaches, 1); // the destructor does not detach again
}

TEST(JpegInput, ResultsOutsideTheContractAreStreamErrors) {
    // One count is negative, the other larger than the 4,096-byte buffer could take.
    for (int bad : {-2, 5000}) {
        ScriptedStream stream(EncodeJpeg({}));
        stream.resultOverride = bad;
        CJpegDecoder decoder(&stream, true);
        EXPECT_EQ(decoder.GetError(), JpegDecodeError::StreamRead) << bad;
    }
}

TEST(JpegInput, ZeroWithoutEndFlagIsTheEndOfData) {
    const Bytes jpeg = EncodeJpeg({});
    ScriptedStream stream(jpeg);
    stream.zeroWithoutEnd = true;
    CJpegDecoder decoder(&stream, true);
    ASSERT_EQ(decoder.GetError(), 0);
    ASSERT_EQ(decoder.Begin(), 0);
    unsigned char* line = nullptr;
    int length = 0;
    int lines = 0;
    while (decoder.DecodeLine(&line, &length) == 0) ++lines;
    // The loop stops at any non-zero result, failure as well as the end, so the line count is what
    // proves that the picture came out whole.
    EXPECT_EQ(lines, 48);
}

TEST(JpegInput, EmptyStreamFindsNoStart) {
    ScriptedStream stream({});
    CJpegDecoder decoder(&stream, true);
    // Reading nothing at all is not a stream error: the decoder reports that it found no start of
    // image.
    EXPECT_EQ(decoder.GetError(), JpegDecodeError::StartNotFound);
}

TEST(JpegInput, OneBytePerReadDecodesLikeOneBlock) {
    EncodeOptions options;
    options.width = 200;
    options.height = 80;
    const Bytes jpeg = EncodeJpeg(options);
    // The read count expected below holds only if the data can fill the whole buffer.
    ASSERT_GT(jpeg.size(), 4096u);
    ScriptedStream stream(jpeg, 1);
    CJpegDecoder decoder(&stream, true);
    ASSERT_EQ(decoder.GetError(), 0);
    // The buffer is filled to 4,096 bytes at once: 4,096 calls, not one per byte used.
    EXPECT_EQ(stream.reads, 4096);
    ASSERT_EQ(decoder.Begin(), 0);
    const Picture whole = OurDecode(jpeg, true);
    unsigned char* line = nullptr;
    int length = 0;
    for (int y = 0; y < 80; ++y) {
        ASSERT_EQ(decoder.DecodeLine(&line, &length), 0);
        // Lines have four bytes a pixel and Picture three, so the first byte of each pixel is
        // compared. For y = 1, x = 2 that is line[8] against pixels[606].
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(line[4 * x], whole.pixels[(static_cast<size_t>(y) * 200 + x) * 3])
                << y << "," << x;
    }
}

class EntropyReaderTest : public ::testing::Test {
protected:
    // A decoder positioned after its frame header, over the given entropy bytes.
    std::unique_ptr<CJpegDecoder> Over(const Bytes& entropy, bool mmx) {
        // A list never moves its elements, so earlier data stays in place when a test builds a
        // second decoder. The entropy bytes must be appended before the stream is given the data
        // pointer below, since growing the buffer may relocate it.
        Bytes& data = data_.emplace_back(GreyHeader());
        data.insert(data.end(), entropy.begin(), entropy.end());
        streams_.push_back(
            std::make_unique<CMemInputStream>(data.data(), static_cast<uint32_t>(data.size())));
        auto decoder = std::make_unique<CJpegDecoder>(streams_.back().get(), false);
        EXPECT_EQ(decoder->GetError(), 0);
        // Selects the bit reader and resets it, so the next bits come from the bytes behind the
        // header.
        CJpegDecoderProbe::StartEntropy(*decoder, mmx);
        return decoder;
    }
    std::list<Bytes> data_;
    std::vector<std::unique_ptr<CMemInputStream>> streams_;
};

TEST_F(EntropyReaderTest, UnstuffsAndFeedsOnesAtAMarker) {
    auto d = Over({0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56}, false);
    EXPECT_EQ(CJpegDecoderProbe::EntropyBits(*d, 8), 0x12);
    EXPECT_EQ(CJpegDecoderProbe::EntropyBits(*d, 8), 0xFF); // FF 00 is one FF
    EXPECT_EQ(CJpegDecoderProbe::EntropyBits(*d, 8), 0x34);
    // Asks for 160 bits although just one byte follows the marker, so a reader that ran past it
    // would be noticed.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(CJpegDecoderProbe::EntropyBits(*d, 16), 0xFFFF); // stops at FF D0
}

TEST_F(EntropyReaderTest, DataEndingWithoutEoiReadsAsFfD9) {
    // (Bytes the marker reader fetched ahead come back as real bytes, so the data is longer
    // than that look-ahead.)
    auto d = Over({1, 2, 3, 4, 5, 6, 0x81}, false);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(CJpegDecoderProbe::EntropyBits(*d, 8), i);
    EXPECT_EQ(CJpegDecoderProbe::EntropyBits(*d, 8), 0x81);
    // Unlike at a marker, where ones follow, the end of data yields the pair FF D9 again and
    // again, in step with these 16-bit reads.
    EXPECT_EQ(CJpegDecoderProbe::EntropyBits(*d, 16), 0xFFD9);
    EXPECT_EQ(CJpegDecoderProbe::EntropyBits(*d, 16), 0xFFD9);
}

TEST_F(EntropyReaderTest, MmxAndIntegerReadersDeliverTheSameBits) {
    std::mt19937 random(7);
    Bytes entropy;
    for (int i = 0; i < 3000; ++i) {
        const int r = static_cast<int>(random() % 16);
        if (r == 0) {
            Append(entropy, {0xFF, 0x00}); // stuffed FF, also inside 6-byte groups
        } else {
            // The remainder is at most 254, so no bare FF gets in. One could form a marker with
            // the next byte and end the data early.
            entropy.push_back(static_cast<uint8_t>(random() % 255));
        }
    }
    Append(entropy, {0xFF, 0xD3, 1, 2, 3});
    auto plain = Over(entropy, false);
    auto mmx = Over(entropy, true);
    // A generator of its own keeps the read sizes independent of how many draws the data took.
    std::mt19937 sizes(3);
    // Reads average 8 bits, about 40,000 in all against some 24,000 bits of data, so the ones
    // delivered after the marker are compared as well.
    for (int i = 0; i < 5000; ++i) {
        const int n = static_cast<int>(sizes() % 17);
        ASSERT_EQ(CJpegDecoderProbe::EntropyBits(*plain, n), CJpegDecoderProbe::MmxBits(*mmx, n))
            << i;
    }
}

} // namespace
