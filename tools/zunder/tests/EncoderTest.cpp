// The test encoder: what it writes is what the decoder and the ".dvr" readers expect.
#include "BandDecoder.h"
#include "Dec611Context.h"
#include "DvrWriter.h"
#include "ForwardWavelet.h"
#include "FrameWriter.h"
#include "HeaderWriter.h"
#include "RecordingGenerator.h"
#include "platform/ByteReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>

namespace {

using namespace zunder;
using namespace zunder::enc;

TEST(ZunderEncoder, AnalysisAndSynthesisArePerfectReconstruction) {
    // Odd and even lengths split differently: 23 samples give 12 low and 11 high, 24 give 12 of
    // each. Seeding with n makes a failure repeatable.
    for (size_t n : {23u, 24u, 45u, 360u, 361u}) {
        std::vector<float> x(n), low((n + 1) / 2), high(n / 2), back(n);
        std::mt19937 random{static_cast<unsigned>(n)};
        for (float& v : x) v = float(random() % 16000) - 8000.0f;
        analyseLine(x, low, high);
        synthesiseLine(low, high, back);
        for (size_t i = 0; i < n; ++i)
            EXPECT_NEAR(back[i], x[i], 8.0) << n << " " << i; // taps are rounded
    }
}

// Decodes every band of frame data with the decoder's own band loop.
std::unique_ptr<Dec611Context> decodeBands(const std::vector<uint8_t>& data,
                                           std::vector<uint8_t>& work) {
    auto ctx = std::make_unique<Dec611Context>();
    ctx->Layout = SetupBandGeometry(720, 288);
    // The layout's bands point into work once it is laid out, so the caller must keep the buffer
    // alive and unresized for as long as it reads bands from the returned context.
    work.assign(ctx->Layout.workBufferSize, 0);
    LayoutWorkBuffer(ctx->Layout, work.data());
    ctx->Huffman.BuildHuffmanTables();
    ctx->Reader.InitBitReader(data.data(), uint32_t(data.size()));
    EXPECT_TRUE(DecodeFrameBands(*ctx));
    return ctx;
}

// Round trip through the frame writer and the decoder's band loop. Coefficients are compared as
// stored, before any dequantisation, so they must match exactly.
TEST(ZunderEncoder, BandsDecodeBackExactlyWithoutAllOnesWords) {
    const BandLayout layout = SetupBandGeometry(720, 288);
    std::mt19937 random(7);
    for (int32_t codingClass : {0, 1, ClassAuto}) {
        FrameBands bands;
        for (int b = 0; b < BandCount; ++b) {
            const BandRecord& band = layout.bands[size_t(b)];
            BandData& data = bands[size_t(b)];
            data.codingClass = codingClass;
            // A different quantiser for each band, so one stored with the wrong band would show up
            // below.
            data.quantiser = int16_t(b * 3);
            data.coefficients.resize(size_t(band.width) * size_t(band.height));
            // Mostly zeros with values of every size, which gives long all-ones codes.
            const int32_t limit = codingClass == 1 ? 8736 : 32767;
            for (int16_t& v : data.coefficients) {
                // Half the values are 0, three in eight are scaled down by 256 (at most 127 in
                // size, or 34 for class 1) and one in eight spans the full range up to the limit.
                const uint32_t kind = random() % 8;
                v = kind < 4 ? 0
                             : int16_t(int32_t(random() % uint32_t(2 * limit + 1)) - limit) /
                                   (kind < 7 ? 256 : 1);
            }
        }
        const std::vector<uint8_t> data = writeFrameData(bands, {0x40, false});
        // Only delimiters are all ones: stream header's and one per band after the first.
        int allOnes = 0;
        // Steps by whole 32-bit words, since only an aligned word counts as a delimiter here.
        // Coded data that happened to fill a word with ones would push the count above BandCount.
        for (size_t i = 0; i + 4 <= data.size(); i += 4)
            allOnes += platform::loadU32Le(data.data() + i) == 0xFFFFFFFF;
        EXPECT_EQ(allOnes, BandCount);
        std::vector<uint8_t> work;
        const std::unique_ptr<Dec611Context> ctx = decodeBands(data, work);
        for (int b = 0; b < BandCount; ++b) {
            const BandRecord& band = ctx->Layout.bands[size_t(b)];
            EXPECT_EQ(ctx->Quantisers[size_t(b)], b * 3);
            // ASSERT rather than EXPECT: one wrong code can shift all that follows, and the first
            // mismatch is enough.
            for (int32_t r = 0; r < band.height; ++r)
                for (int32_t c = 0; c < band.width; ++c)
                    ASSERT_EQ(band.row(r)[c],
                              bands[size_t(b)].coefficients[size_t(r * band.width + c)])
                        << b;
        }
    }
}

// The header decoder's reading of a VBI row: bits from the first set bit, 9 columns each, and
// for each data bit the majority of 32 columns from column 88 + 256n + 32(7 - h).
std::array<uint8_t, 2> readVbiRow(const uint8_t* row) {
    // Only the even bytes of the 20-byte row are read, highest bit first, which gives 80 bits.
    std::vector<int> bits;
    for (int w = 0; w < 10; ++w)
        for (int k = 7; k >= 0; --k) bits.push_back(row[2 * w] >> k & 1);
    const auto first = std::find(bits.begin(), bits.end(), 1);
    std::vector<int> columns;
    for (auto it = first; it != bits.end(); ++it) columns.insert(columns.end(), 9, *it);
    // Dropping the leading zeros shortens the line, so it is padded back to 720 columns. A row
    // without set bits becomes all zeros and reads as two 0 bytes.
    columns.resize(720, 0);
    std::array<uint8_t, 2> out{};
    for (int n = 0; n < 2; ++n) {
        for (int h = 7; h >= 0; --h) {
            int ones = 0;
            // Bit 7 of the first byte covers columns 88 to 119 and bit 0 of the second 568 to 599.
            // A 9-column cell does not line up with these 32, hence the majority; a tie of 16
            // counts as 0.
            for (int c = 0; c < 32; ++c) ones += columns[size_t(88 + 256 * n + 32 * (7 - h) + c)];
            if (ones > 16) out[size_t(n)] |= uint8_t(1 << h);
        }
    }
    return out;
}

TEST(ZunderEncoder, VbiBlockReadsBackAsItsLines) {
    const std::vector<VbiLine> lines =
        defaultVbiLines(11, {true, false, true, false}, "CAM 12", {2031, 12, 30, 23, 59, 58});
    ASSERT_EQ(lines.size(), 12u);
    // 280 bytes are 14 rows of 20. The 12 lines fill the first 240 bytes, and the last check
    // expects the other two rows to be zero.
    const std::array<uint8_t, 280> block = makeVbiBlock(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::array<uint8_t, 2> got = readVbiRow(block.data() + 20 * i);
        EXPECT_EQ(got[0], lines[i][0]) << i;
        EXPECT_EQ(got[1], lines[i][1]) << i;
    }
    EXPECT_EQ(lines[0][0], 0xA5);
    EXPECT_EQ(lines[0][1], 0x50 | 11); // StatusFlags[0] is bit 4, [2] bit 6
    EXPECT_EQ(lines[1][1], 11 << 4);
    // The year 2031 as two digits; no other field of the test time is 31, so a swapped field would
    // fail.
    EXPECT_EQ(lines[8][0], 31);
    EXPECT_EQ(lines[11][0], 0xA5);
    for (size_t b = 20 * lines.size(); b < block.size(); ++b) EXPECT_EQ(block[b], 0);
}

// append returns the block number of the frame's header. 1024 bytes take 1 + 2 blocks, so the
// second frame starts at 3; 100 bytes are padded to one block, so the third starts at 5 and,
// having no data, adds just its header.
TEST(ZunderEncoder, DvrFramesChainByBlockNumbers) {
    std::ostringstream out;
    DvrWriter writer(out);
    FrameHeaderFields fields;
    fields.pal = true;
    fields.time = {2024, 2, 29, 23, 59, 58};
    EXPECT_EQ(writer.append(fields, std::vector<uint8_t>(1024, 1)), 0u);
    EXPECT_EQ(writer.append(fields, std::vector<uint8_t>(100, 2)), 3u);
    EXPECT_EQ(writer.append(fields, {}, true), 5u);
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), 3 * 512 + 1024 + 512u);
    struct Expected {
        size_t offset;
        uint32_t dataLength;
        int32_t prevDistance;
    };
    // The distance is in bytes back to the previous header: 1536 for the second frame. The first
    // has none before it, and the third, appended with true, also reports -1.
    for (const Expected e :
         {Expected{0, 1024, -1}, Expected{1536, 512, 1536}, Expected{2560, 0, -1}}) {
        Hdr611 header;
        // Copied out because the string's bytes need not be aligned for the header type.
        std::memcpy(&header, bytes.data() + e.offset, sizeof header);
        DecHdrInfo info{};
        ASSERT_EQ(DecHdr(&header, &info), 1) << e.offset;
        EXPECT_EQ(info.DataLength, e.dataLength);
        EXPECT_EQ(info.PrevDistance, e.prevDistance);
        EXPECT_EQ(info.IsPal, 1);
        EXPECT_EQ(info.Time[0], 24);
        EXPECT_EQ(info.Time[7], 23);
        EXPECT_EQ(header.BlockNo, e.offset / 512);
    }
}

// The first second reaches midnight and the next gives 00:00:01. 2024 is a leap year, so the day
// is 29 February, not 1 March.
TEST(ZunderEncoder, AddSecondsCrossesDays) {
    const FrameTime t = addSeconds({2024, 2, 28, 23, 59, 59}, 2);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.second, 1);
}

} // namespace
