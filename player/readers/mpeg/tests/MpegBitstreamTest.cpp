// Read buffer, bit window, StreamResync, the pack layer and the register cursor over them.
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "MpegBitCursor.h"
#include "mpeg/MpegBitstream.h"
#include "MpegHeaderParser.h"
#include "MpegVlc.h"
#include "mpegtest/MpegTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MpegBitstream, ShortFileReadsAsItsBytesThenZerosThenSequenceEndCodes) {
    const Bytes file{1, 2, 3, 4, 5};
    mpeg::MpegMemoryInput input(file);
    mpeg::MpegBitstream bits;
    bits.Attach(&input, nullptr);
    bits.InitBitBuffer();
    for (int expected : {1, 2, 3, 4, 5, 0, 0, 0})
        EXPECT_EQ(bits.GetBits(8), std::uint32_t(expected));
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
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i < 8192 ? i : 0x80 + (i & 0x3F));
    mpeg::MpegMemoryInput input(file);
    std::uint8_t resync = 0;
    mpeg::MpegBitstream bits;
    bits.Attach(&input, &resync);
    bits.InitBitBuffer();
    EXPECT_EQ(bits.GetBits(8), 0u);
    EXPECT_EQ(bits.GetBits(8), 1u);
    input.Seek(8192); // the frame source moved the file
    resync = 1;
    // The window still holds bytes 2-5; then reading goes on at offset 7 of the new block (the
    // byte at offset 6 is dropped by the resynchronising fetch).
    for (std::uint32_t expected : {2u, 3u, 4u, 5u, 0x80u + 7, 0x80u + 8})
        EXPECT_EQ(bits.GetBits(8), expected);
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
    Append(ps, {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 1}); // 11172-1 pack header (12 bytes)
    Append(ps, {0, 0, 1, 0xBB, 0, 6, 0x80, 0, 1, 0x04, 0xE1, 0xFF}); // system header
    Packet(ps, 0xE1, {0x0F}, {0xEE, 0xEE, 0x00, 0x00, 0x01});        // other video stream
    Packet(ps, 0xE0, {0xFF, 0xFF, 0x40, 0x20, 0x21, 0, 1, 0, 1},
           {0x11, 0x12, 0x13}); // stuffing, STD, PTS
    Append(ps,
           {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0, 0, 3, 0xF8}); // 13818-1 pack header (14 bytes)
    Packet(ps, 0xC0, {0x0F}, {0x01, 0x02});                      // audio
    Packet(ps, 0xE0, {0x80, 0x80, 0x05, 0x21, 0, 1, 0, 1}, {0x21, 0x22}); // PES header with PTS
    Packet(ps, 0xE0, {0x0F}, {0x31});
    // No end code: the end of the file ends the stream.
    mpeg::MpegMemoryInput input(ps);
    mpeg::MpegBitstream bits;
    bits.Attach(&input, nullptr);
    bits.SetSystemStream(true);
    bits.InitBitBuffer();
    for (std::uint32_t expected : {0x11u, 0x12u, 0x13u, 0x21u, 0x22u, 0x31u})
        EXPECT_EQ(bits.GetBits(8), expected);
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

// NextStartCode searches the read buffer (or a packet's payload in it) rather than stepping a
// byte at a time through the window; it must stop where the byte steps stop. Streams dense in
// 00 and 01 bytes, random bit offsets before each search, elementary and pack streams (video
// payload split into packets of random sizes, other streams' packets holding start codes
// between them); the byte steps run on a second reader of the same bytes.
class NextStartCodeStreams : public ::testing::TestWithParam<bool> {};

TEST_P(NextStartCodeStreams, StopsWhereByteStepsWould) {
    const bool pack = GetParam();
    std::mt19937 random(pack ? 2u : 1u);
    std::uniform_int_distribution<int> percent(0, 99), byte(0, 255);
    auto payloadByte = [&] {
        const int p = percent(random);
        return p < 45 ? 0 : p < 55 ? 1 : byte(random);
    };
    // Stretches dense in codes and near misses, and stretches of kilobytes without a code.
    Bytes payload(60000);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] =
            static_cast<std::uint8_t>((i / 6000) % 2 == 0 ? payloadByte() : byte(random) | 0x80);
    // Codes across the ends of the read buffer, starting at each of its last three bytes.
    for (std::size_t k = 1; 2048 * k + 3 < payload.size(); ++k) {
        const std::size_t at = 2048 * k - 1 - k % 3;
        payload[at] = payload[at + 1] = 0;
        payload[at + 2] = 1;
    }
    Bytes file;
    if (!pack) {
        file = payload;
    } else {
        std::uniform_int_distribution<int> size(1, 3000);
        for (std::size_t at = 0; at < payload.size();) {
            const std::size_t n = std::min<std::size_t>(size(random), payload.size() - at);
            Packet(file, 0xE0, {0x0F},
                   Bytes(payload.begin() + long(at), payload.begin() + long(at + n)));
            at += n;
            if (percent(random) < 30) Packet(file, 0xC0, {0x0F}, {0, 0, 1, 0xB3, 0, 0, 1});
        }
    }
    mpeg::MpegMemoryInput inputA(file), inputB(file);
    mpeg::MpegBitstream a, b;
    a.Attach(&inputA, nullptr);
    b.Attach(&inputB, nullptr);
    a.SetSystemStream(pack);
    b.SetSystemStream(pack);
    a.InitBitBuffer();
    b.InitBitBuffer();
    std::uniform_int_distribution<int> skip(0, 40);
    std::uint64_t consumed = 0; // bits taken from b (and a)
    auto take = [&](int n) {
        consumed += std::uint64_t(n);
        while (n > 0) {
            const int k = std::min(n, 24);
            ASSERT_EQ(a.GetBits(k), b.GetBits(k));
            n -= k;
        }
    };
    for (int search = 0; search < 6000; ++search) {
        take(skip(random));
        a.NextStartCode();
        const int align = int((8 - consumed % 8) % 8);
        b.GetBits(align);
        consumed += std::uint64_t(align);
        while (b.ShowBits(24) != 0x01) {
            b.GetBits(8);
            consumed += 8;
        }
        ASSERT_EQ(a.ShowBits(32), b.ShowBits(32)) << search;
        ASSERT_EQ(a.UnconsumedBytes(), b.UnconsumedBytes()) << search;
        ASSERT_EQ(inputA.Position(), inputB.Position()) << search;
        take(32);
    }
    EXPECT_GT(consumed, 8u * payload.size()); // the searches ran into the end of the input
}

INSTANTIATE_TEST_SUITE_P(Streams, NextStartCodeStreams, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Pack" : "Elementary";
                         });

// The cursor reads what the stream reader reads and leaves it where reading through it would have:
// random runs of flushes and reads, compared bit for bit, across the ends of the 2048-byte read
// buffer, of a pack stream's packets and of the input.
struct CursorCase {
    const char* name;
    std::size_t bytes; // elementary stream size (pack streams: payload size)
    int packetPayload; // 0: elementary stream; else the largest payload of a packet
};

class MpegBitCursorRuns : public ::testing::TestWithParam<CursorCase> {};

Bytes RandomBytes(std::size_t n, std::mt19937& random) {
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

Bytes PackStream(const Bytes& payload, int largest, std::mt19937& random) {
    Bytes ps;
    for (std::size_t at = 0; at < payload.size();) {
        const std::size_t n = std::min<std::size_t>(payload.size() - at, 1 + random() % largest);
        Packet(ps, 0xE0, {0x0F}, Bytes(payload.begin() + at, payload.begin() + at + n));
        at += n;
    }
    return ps;
}

// Two stream readers over the same bytes: one read through cursors, one directly.
struct ReaderPair {
    ReaderPair(const Bytes& file, bool systemStream) : inputA(file), inputB(file) {
        for (auto [bits, input] : {std::pair{&viaCursor, &inputA}, std::pair{&direct, &inputB}}) {
            bits->Attach(input, nullptr);
            bits->SetSystemStream(systemStream);
            bits->InitBitBuffer();
        }
    }
    mpeg::MpegMemoryInput inputA, inputB;
    mpeg::MpegBitstream viaCursor, direct;
};

TEST_P(MpegBitCursorRuns, ReadsAndLeavesTheStreamReaderAsItsOwnReadsWould) {
    const CursorCase c = GetParam();
    std::mt19937 random(7);
    const Bytes payload = RandomBytes(c.bytes, random);
    const Bytes file = c.packetPayload > 0 ? PackStream(payload, c.packetPayload, random) : payload;
    ReaderPair pair(file, c.packetPayload > 0);
    mpeg::MpegBitstream& viaCursor = pair.viaCursor;
    mpeg::MpegBitstream& direct = pair.direct;
    const std::size_t totalBits = (file.size() + 600) * 8;
    for (std::size_t bits = 0, run = 0; bits < totalBits; ++run) {
        {
            mpeg::MpegBitCursor cursor(viaCursor);
            const int steps = 1 + static_cast<int>(random() % 40);
            for (int step = 0; step < steps; ++step) {
                const int n = 1 + static_cast<int>(random() % 24);
                if (random() & 1) {
                    ASSERT_EQ(cursor.GetBits(n), direct.GetBits(n))
                        << "run " << run << " bit " << bits;
                } else {
                    cursor.FlushBits(n);
                    direct.FlushBits(n);
                }
                bits += static_cast<std::size_t>(n);
                // The stream reader holds at least 25 bits; the cursor may hold more.
                ASSERT_EQ(cursor.ShowBits(25), direct.ShowBits(25))
                    << "run " << run << " bit " << bits;
            }
            cursor.Commit();
        }
        ASSERT_EQ(viaCursor.Window(), direct.Window()) << "run " << run;
        ASSERT_EQ(viaCursor.UnconsumedBytes(), direct.UnconsumedBytes()) << "run " << run;
        ASSERT_EQ(viaCursor.InputExhausted(), direct.InputExhausted()) << "run " << run;
        // Between runs the stream reader itself goes on from the cursor's position.
        const int n = 1 + static_cast<int>(random() % 24);
        ASSERT_EQ(viaCursor.GetBits(n), direct.GetBits(n)) << "run " << run;
        bits += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(viaCursor.GetBits32(), direct.GetBits32());
}

// Macroblock headers through one cursor: the variable-length codes look at the whole 32-bit window,
// where the cursor holds more real bits than the stream reader; every code must still decode alike.
template <class Bits>
std::uint32_t ReadHeaderCode(Bits& bits, int kind) {
    static const mpeg::VlcView* const kTables[] = {&mpeg::kMacroblockAddressIncrementVlc,
                                                   &mpeg::kIMacroblockTypeVlc,
                                                   &mpeg::kPMacroblockTypeVlc,
                                                   &mpeg::kBMacroblockTypeVlc,
                                                   &mpeg::kCodedBlockPatternVlc,
                                                   &mpeg::kMotionCodeVlc};
    if (kind == 6) return bits.GetBit();
    if (kind == 7) return bits.ShowBits(23) == 0 ? 1u : 0u;
    const mpeg::VlcEntry& e = kTables[kind]->Lookup(bits.Window());
    bits.FlushBits(e.length == 0 ? 1 : e.length); // an invalid code: go on one bit later
    return (static_cast<std::uint32_t>(e.length) << 16) ^
           static_cast<std::uint32_t>(e.first * 131 + e.second);
}

TEST_P(MpegBitCursorRuns, ReadsMacroblockHeaderCodesAsTheStreamReader) {
    const CursorCase c = GetParam();
    std::mt19937 random(11);
    Bytes payload = RandomBytes(c.bytes, random);
    // Runs of zero bytes make the long codes (stuffing, escapes, start code checks) come up too.
    for (std::size_t at = 0; at + 4 < payload.size(); at += 97) payload[at] = payload[at + 1] = 0;
    const Bytes file = c.packetPayload > 0 ? PackStream(payload, c.packetPayload, random) : payload;
    ReaderPair pair(file, c.packetPayload > 0);
    mpeg::MpegBitstream& viaCursor = pair.viaCursor;
    mpeg::MpegBitstream& direct = pair.direct;
    // Past the end of the data into the zero padding and the sequence end codes.
    std::size_t runsAfterTheData = 0;
    for (std::size_t run = 0; runsAfterTheData < 300; ++run) {
        if (viaCursor.InputExhausted() && viaCursor.UnconsumedBytes() <= 4) ++runsAfterTheData;
        mpeg::MpegBitCursor cursor(viaCursor);
        const int codes = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < codes; ++i) {
            const int kind = static_cast<int>(random() % 8);
            ASSERT_EQ(ReadHeaderCode(cursor, kind), ReadHeaderCode(direct, kind))
                << "run " << run << " kind " << kind;
        }
        cursor.Commit();
        ASSERT_EQ(viaCursor.Window(), direct.Window()) << "run " << run;
        ASSERT_EQ(viaCursor.UnconsumedBytes(), direct.UnconsumedBytes()) << "run " << run;
        ASSERT_EQ(viaCursor.InputExhausted(), direct.InputExhausted()) << "run " << run;
        ASSERT_LT(run, 200000u);
    }
    EXPECT_EQ(viaCursor.GetBits32(), direct.GetBits32());
}

INSTANTIATE_TEST_SUITE_P(All, MpegBitCursorRuns,
                         ::testing::Values(CursorCase{"ShorterThanOneBuffer", 1000, 0},
                                           CursorCase{"OneBufferExactly", 2048, 0},
                                           CursorCase{"SeveralBuffers", 9000, 0},
                                           CursorCase{"TinyPackets", 3000, 6},
                                           CursorCase{"PacketsAcrossBuffers", 12000, 700}),
                         [](const ::testing::TestParamInfo<CursorCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MpegBitCursor, NearTheEndOfTheInputReadsTheZeroPaddingThenSequenceEndCodes) {
    const Bytes file{0xAB, 0xCD, 0xEF};
    mpeg::MpegMemoryInput input(file);
    mpeg::MpegBitstream bits;
    bits.Attach(&input, nullptr);
    bits.InitBitBuffer();
    {
        mpeg::MpegBitCursor cursor(bits);
        EXPECT_EQ(cursor.GetBits(4), 0xAu);
        EXPECT_EQ(cursor.GetBits(20), 0xBCDEFu);
        EXPECT_EQ(cursor.GetBits(8), 0u); // the padding to a multiple of four bytes
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(cursor.GetBits(16), 0u) << i;
            ASSERT_EQ(cursor.GetBits(16), 0x1B7u) << i;
        }
        cursor.Commit();
    }
    EXPECT_TRUE(bits.InputExhausted());
    EXPECT_EQ(bits.GetBits32(), 0x1B7u);
}

} // namespace
