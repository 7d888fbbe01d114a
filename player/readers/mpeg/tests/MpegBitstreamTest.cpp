// Read buffer, bit window, StreamResync and the pack layer.
#include <gtest/gtest.h>

#include "MpegBitstream.h"
#include "MpegHeaderParser.h"
#include "MpegTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MpegBitstream, ShortFileReadsAsItsBytesThenZerosThenSequenceEndCodes) {
    const Bytes file{1, 2, 3, 4, 5};
    mpeg::MpegMemoryInput input(file);
    mpeg::MpegBitstream bits;
    bits.Attach(&input, nullptr);
    bits.InitBitBuffer();
    for (int expected : {1, 2, 3, 4, 5, 0, 0, 0}) EXPECT_EQ(bits.GetBits(8), std::uint32_t(expected));
    for (int i = 0; i < 600; ++i) ASSERT_EQ(bits.GetBits32(), 0x1B7u) << i;
}

TEST(MpegBitstream, GetHeaderOnShortFileReturnsOneAtTheEnd) {
    const Bytes file{1, 2, 3, 4, 5};
    mpeg_test::FakeHost host;
    mpeg::MpegMemoryInput input(file);
    mpeg::MpegDecoder decoder(&host);
    decoder.SetInput(&input);
    decoder.InitBitBuffer();
    EXPECT_EQ(decoder.GetHeader(), 1);
    EXPECT_TRUE(decoder.EndOfStream());
    EXPECT_EQ(decoder.GetHeader(), 1);
    EXPECT_TRUE(decoder.EndOfStream());
}

TEST(MpegBitstream, StreamResyncReloadsFromTheNewPositionAtTheSameOffset) {
    Bytes file(16384);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i < 8192 ? i : 0x80 + (i & 0x3F));
    mpeg::MpegMemoryInput input(file);
    std::uint8_t resync = 0;
    mpeg::MpegBitstream bits;
    bits.Attach(&input, &resync);
    bits.InitBitBuffer();
    EXPECT_EQ(bits.GetBits(8), 0u);
    EXPECT_EQ(bits.GetBits(8), 1u);
    input.Seek(8192);  // the frame source moved the file
    resync = 1;
    // The window still holds bytes 2-5; then reading goes on at offset 7 of the new block (the
    // byte at offset 6 is dropped by the resynchronising fetch).
    for (std::uint32_t expected : {2u, 3u, 4u, 5u, 0x80u + 7, 0x80u + 8}) EXPECT_EQ(bits.GetBits(8), expected);
    EXPECT_EQ(resync, 0);
    EXPECT_TRUE(bits.TakeResyncSeen());
}

void Append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
}

void Packet(Bytes& out, int stream, const Bytes& header, const Bytes& payload) {
    const std::size_t length = header.size() + payload.size();
    Append(out, {0, 0, 1, stream, int(length >> 8), int(length & 0xFF)});
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), payload.begin(), payload.end());
}

TEST(MpegSystemLayer, TakesOnlyVideoStreamZeroFromPacksOfBothSystems) {
    Bytes ps;
    Append(ps, {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 1});  // 11172-1 pack header (12 bytes)
    Append(ps, {0, 0, 1, 0xBB, 0, 6, 0x80, 0, 1, 0x04, 0xE1, 0xFF});  // system header
    Packet(ps, 0xE1, {0x0F}, {0xEE, 0xEE, 0x00, 0x00, 0x01});        // other video stream
    Packet(ps, 0xE0, {0xFF, 0xFF, 0x40, 0x20, 0x21, 0, 1, 0, 1}, {0x11, 0x12, 0x13});  // stuffing, STD, PTS
    Append(ps, {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0, 0, 3, 0xF8});  // 13818-1 pack header (14 bytes)
    Packet(ps, 0xC0, {0x0F}, {0x01, 0x02});                              // audio
    Packet(ps, 0xE0, {0x80, 0x80, 0x05, 0x21, 0, 1, 0, 1}, {0x21, 0x22});  // PES header with PTS
    Packet(ps, 0xE0, {0x0F}, {0x31});
    // No end code: the end of the file ends the stream.
    mpeg::MpegMemoryInput input(ps);
    mpeg::MpegBitstream bits;
    bits.Attach(&input, nullptr);
    bits.SetSystemStream(true);
    bits.InitBitBuffer();
    for (std::uint32_t expected : {0x11u, 0x12u, 0x13u, 0x21u, 0x22u, 0x31u}) EXPECT_EQ(bits.GetBits(8), expected);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(bits.GetBits32(), 0x1B7u) << i;
}

TEST(MpegSystemLayer, EndCodeFillsWithSequenceEndCodes) {
    Bytes ps;
    Packet(ps, 0xE0, {0x0F}, {0x55});
    Append(ps, {0, 0, 1, 0xB9});
    mpeg::MpegMemoryInput input(ps);
    mpeg::MpegBitstream bits;
    bits.Attach(&input, nullptr);
    bits.SetSystemStream(true);
    bits.InitBitBuffer();
    EXPECT_EQ(bits.GetBits(8), 0x55u);
    EXPECT_EQ(bits.GetBits32(), 0x1B7u);
}

}  // namespace
