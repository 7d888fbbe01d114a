// Whole frames through Dec611: the stream header, band headers, error recovery and events.
#include "BandDecoder.h"
#include "BitWriter.h"
#include "Dec611Context.h"
#include "DecoderFixture.h"
#include "FrameDecoder.h"
#include "FrameWriter.h"
#include "HeaderWriter.h"
#include "InverseWavelet.h"
#include "PictureEncoder.h"
#include "PictureOutput.h"
#include "TestPicture.h"
#include "ZunderSimd.h"
#include "platform/ByteReader.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zunder;
using namespace zunder::enc;

std::vector<DecoderEvent> events;

void recordEvent(const DecoderEvent* event) {
    events.push_back(*event);
    decoderContext().LastError = event->code;
}

class FrameDecoding : public DecoderTest {
protected:
    void SetUp() override {
        DecoderTest::SetUp();
        events.clear();
        ASSERT_EQ(Alloc611Dec(1), 1);
        decoderContext().EventHandler = recordEvent;
        yuv.assign(ZUNDER_YUV_SIZE(ZUNDER_PAL_HEIGHT), 0x5A);
    }

    // DecHdr on a PAL header, then Dec611 on exactly these words.
    uint8_t decode(const std::vector<uint32_t>& words) {
        data = wordsToBytes(words);
        FrameHeaderFields fields;
        fields.pal = true;
        const Hdr611 header = makeHeader(fields);
        DecHdrInfo info{};
        EXPECT_EQ(DecHdr(&header, &info), 1);
        decoderContext().LastDataLength =
            uint32_t(data.size()); // any length, not only whole blocks
        return Dec611(data.data(), yuv.data());
    }

    bool outputUntouched() const {
        return std::all_of(yuv.begin(), yuv.end(), [](uint8_t b) { return b == 0x5A; });
    }

    std::vector<uint8_t> yuv;
    std::vector<uint8_t> data;
};

// Every band empty with quantiser 100 + band number, unless changed.
FrameBands emptyBands() {
    FrameBands bands;
    for (int b = 0; b < BandCount; ++b) {
        bands[size_t(b)].codingClass = ClassEmpty;
        bands[size_t(b)].quantiser = int16_t(100 + b);
    }
    return bands;
}

// Band b with a few class 1 values.
void fillBand(FrameBands& bands, int b) {
    const BandLayout layout = SetupBandGeometry(720, 288);
    const BandRecord& band = layout.bands[size_t(b)];
    bands[size_t(b)].codingClass = 1;
    bands[size_t(b)].coefficients.assign(size_t(band.width) * size_t(band.height), 0);
    for (size_t i = 0; i < bands[size_t(b)].coefficients.size(); i += 7)
        bands[size_t(b)].coefficients[i] = 5;
}

std::vector<uint32_t> frameWords(FrameBands bands, uint8_t mark = 0x40) {
    const std::vector<uint8_t> bytes = writeFrameData(bands, {mark, false});
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = platform::loadU32Le(bytes.data() + 4 * i);
    return words;
}

// Word index of the delimiter in front of band position i (i >= 1); position 0 is the stream's.
size_t delimiterBefore(const std::vector<uint32_t>& words, size_t position) {
    size_t seen = 0;
    for (size_t w = 0; w < words.size(); ++w)
        if (words[w] == 0xFFFFFFFF && seen++ == position) return w;
    ADD_FAILURE() << "no delimiter " << position;
    return words.size();
}

TEST_F(FrameDecoding, EmptyFrameDecodesToGrey) {
    EXPECT_EQ(decode(frameWords(emptyBands())), 1);
    EXPECT_TRUE(events.empty());
    for (int b = 0; b < BandCount; ++b) EXPECT_EQ(decoderContext().Quantisers[size_t(b)], 100 + b);
    for (size_t i = 10 * 1440; i < yuv.size(); ++i) ASSERT_EQ(yuv[i], 128) << i;
}

TEST_F(FrameDecoding, EndOfDataAfterThirtyBands) {
    FrameBands bands = emptyBands();
    fillBand(bands, 39); // Y LL at position 31: would change the picture
    std::vector<uint32_t> words = frameWords(bands);
    words.resize(delimiterBefore(words, 30));
    EXPECT_EQ(decode(words), 1);
    EXPECT_EQ(events, (std::vector<DecoderEvent>{{4, BandOrder[30]}}));
    EXPECT_STREQ(GetLastErrorMsg(), "Unexpected Eof");
    for (size_t i = 10 * 1440; i < yuv.size(); ++i) ASSERT_EQ(yuv[i], 128) << i;
}

TEST_F(FrameDecoding, QuantisersOfUnreadBandsKeepPreviousFrame) {
    ASSERT_EQ(decode(frameWords(emptyBands())), 1);
    FrameBands second = emptyBands();
    for (auto& band : second) band.quantiser = 7;
    std::vector<uint32_t> words = frameWords(second);
    words.resize(delimiterBefore(words, 30));
    ASSERT_EQ(decode(words), 1);
    EXPECT_EQ(decoderContext().Quantisers[BandOrder[29]], 7);
    EXPECT_EQ(decoderContext().Quantisers[BandOrder[30]], 100 + BandOrder[30]);
}

TEST_F(FrameDecoding, BadStreamHeaderLeavesOutputUntouched) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint32_t>&)> damage;
    };
    const Case cases[] = {
        {"no delimiter first", [](std::vector<uint32_t>& w) { w[0] = 0; }},
        {"first byte B", [](std::vector<uint32_t>& w) { w[1] = (w[1] & 0x00FFFFFF) | 0x42000000; }},
        {"second byte not 0", [](std::vector<uint32_t>& w) { w[1] |= 0x00010000; }},
        {"data ends inside", [](std::vector<uint32_t>& w) { w.resize(3); }},
        {"no data", [](std::vector<uint32_t>& w) { w.clear(); }},
        {"delimiter inside", [](std::vector<uint32_t>& w) { w[2] = 0xFFFFFFFF; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> words = frameWords(emptyBands());
        c.damage(words);
        EXPECT_EQ(decode(words), 0);
        EXPECT_EQ(decoderContext().State, StateBadStreamHeader);
        EXPECT_TRUE(outputUntouched());
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(FrameDecoding, StreamMarkAIsLikeAt) {
    const BandLayout layout = SetupBandGeometry(720, 288);
    FrameBands bands =
        quantiseBands(ForwardWavelet(makeTestPicture({288, 3, 0}), layout), layout, {});
    ASSERT_EQ(decode(frameWords(bands, 0x40)), 1);
    const std::vector<uint8_t> withAt = yuv;
    ASSERT_EQ(decode(frameWords(bands, 0x41)), 1);
    EXPECT_EQ(yuv, withAt);
}

TEST_F(FrameDecoding, EmptyBandSeeksNextDelimiter) {
    std::vector<uint32_t> words = frameWords(emptyBands());
    // Words after the first band's header are skipped by SeekDelimiter.
    const size_t firstBand = delimiterBefore(words, 0) + 5;
    words.insert(words.begin() + ptrdiff_t(firstBand) + 1, {0x12345678, 0x9ABCDEF0});
    EXPECT_EQ(decode(words), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(decoderContext().Quantisers[BandOrder[0]], 100 + BandOrder[0]);
}

TEST_F(FrameDecoding, MissingDelimiterLosesTheBand) {
    FrameBands bands = emptyBands();
    fillBand(bands, BandOrder[0]);
    std::vector<uint32_t> words = frameWords(bands);
    words.erase(words.begin() + ptrdiff_t(delimiterBefore(words, 1)));
    EXPECT_EQ(decode(words), 1);
    // Band 1's header is not at the expected word: it is lost, band 2 is read at the next delimiter.
    EXPECT_EQ(events, (std::vector<DecoderEvent>{{3, BandOrder[1]}}));
    EXPECT_EQ(decoderContext().Quantisers[BandOrder[1]], 0);
    EXPECT_EQ(decoderContext().Quantisers[BandOrder[2]], 100 + BandOrder[2]);
    EXPECT_STREQ(GetLastErrorMsg(), "Missing Delimiter");
}

TEST_F(FrameDecoding, BadBandTypeIsSkipped) {
    std::vector<uint32_t> words = frameWords(emptyBands());
    const size_t header = delimiterBefore(words, 5) + 1;
    words[header] = (words[header] & 0x00FFFFFF) | 0x90000000;
    EXPECT_EQ(decode(words), 1);
    EXPECT_EQ(events, (std::vector<DecoderEvent>{{3, BandOrder[5]}}));
    EXPECT_EQ(decoderContext().Quantisers[BandOrder[6]], 100 + BandOrder[6]);
}

TEST_F(FrameDecoding, LoneAllOnesWordInsideBandAbandonsIt) {
    FrameBands bands = emptyBands();
    fillBand(bands, BandOrder[3]);
    std::vector<uint32_t> words = frameWords(bands);
    const size_t band = delimiterBefore(words, 3) + 1;
    words[band + 2] = 0xFFFFFFFF; // a delimiter where coefficient data continues
    EXPECT_EQ(decode(words), 1);
    // SeekDelimiter stops at the damaged word itself, so band 4 is read there and lost too, and
    // band 5 takes band 4's header: the loop is one band behind until the frame ends.
    EXPECT_EQ(events, (std::vector<DecoderEvent>{{3, BandOrder[3]}, {3, BandOrder[4]}}));
    EXPECT_EQ(decoderContext().Quantisers[BandOrder[5]], 100 + BandOrder[4]);
}

// The work buffer is kept between frames without clearing: whatever it holds before a frame
// (here a poison pattern) must not show in the picture, also when the data ends or is damaged
// inside a band and the rest of the frame is never read.
TEST_F(FrameDecoding, StaleWorkBufferDoesNotShow) {
    const BandLayout layout = SetupBandGeometry(720, 288);
    const FrameBands bands =
        quantiseBands(ForwardWavelet(makeTestPicture({288, 3, 0}), layout), layout, {});
    struct Case {
        const char* name;
        std::function<void(std::vector<uint32_t>&)> damage;
    };
    const Case cases[] = {
        {"intact", [](std::vector<uint32_t>&) {}},
        {"ends before band 20", [](std::vector<uint32_t>& w) { w.resize(delimiterBefore(w, 20)); }},
        {"ends inside band 35",
         [](std::vector<uint32_t>& w) { w.resize(delimiterBefore(w, 35) + 40); }},
        {"delimiter inside band 10",
         [](std::vector<uint32_t>& w) { w[delimiterBefore(w, 10) + 9] = 0xFFFFFFFF; }},
        {"bad type of band 3",
         [](std::vector<uint32_t>& w) { w[delimiterBefore(w, 3) + 1] = 0x90000000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> words = frameWords(bands);
        c.damage(words);
        ASSERT_EQ(decode(words), 1);
        Dec611Context& ctx = decoderContext();
        ASSERT_NE(ctx.WorkBuffer, nullptr);
        // The picture from a cleared buffer, then from a poisoned one.
        std::fill_n(ctx.WorkBuffer.get(), ctx.WorkBufferSize, uint8_t(0));
        ASSERT_EQ(decode(words), 1);
        const std::vector<uint8_t> fresh = yuv;
        std::fill_n(ctx.WorkBuffer.get(), ctx.WorkBufferSize, uint8_t(0xA5));
        std::fill_n(ctx.SweepScratch.get(), ctx.SweepScratchSize, int16_t(0x5A5A));
        ASSERT_EQ(decode(words), 1);
        EXPECT_EQ(yuv, fresh);
    }
}

// The picture of the frame last decoded, synthesized again from its bands with every row taken as
// holding values: the general path, which the zero-row shortcuts must match. The rows flagged
// empty are not written by the band decoder, so they are zeroed here first.
std::vector<uint8_t> generalPicture(const std::vector<uint8_t>& data) {
    Dec611Context& ctx = decoderContext();
    ctx.Data = data.data();
    ctx.DataLength = uint32_t(data.size());
    SetupFrameDecode(ctx);
    LayoutWorkBuffer(ctx.Layout, ctx.WorkBuffer.get());
    EXPECT_TRUE(DecodeFrameBands(ctx));
    for (int32_t b = 0; b < BandCount; ++b) {
        const BandRecord& band = ctx.Layout.bands[size_t(b)];
        bool* flags = ctx.RowValues.rows(b, band.height);
        for (int32_t r = 0; flags != nullptr && r < band.height; ++r)
            if (!flags[r]) std::fill_n(band.row(r), band.width, int16_t(0));
    }
    for (auto& band : ctx.RowValues.flags) band.fill(true);
    std::vector<uint8_t> picture(size_t(ZUNDER_PAL_HEIGHT) * UyvyRowBytes);
    InverseWavelet(ctx.Layout, ctx.Quantisers, ctx.RowValues, ctx.SweepScratch.get(),
                   picture.data());
    return picture;
}

size_t zeroRows(const BandRowValues& rowValues) {
    size_t count = 0;
    for (const auto& band : rowValues.flags)
        count += size_t(std::count(band.begin(), band.end(), false));
    return count;
}

// Band rows found all zero (sparse bands, bands left empty, bands coded as zeros) are synthesized
// without being read, through kernels for a zero half; the picture is the general path's.
TEST_F(FrameDecoding, ZeroRowShortcutsGiveTheGeneralPicture) {
    const BandLayout layout = SetupBandGeometry(720, 288);
    auto bandsOf = [&](int32_t noise, float step) {
        EncodeSettings settings;
        settings.step = step;
        return quantiseBands(ForwardWavelet(makeTestPicture({288, 3, 0, noise}), layout), layout,
                             settings);
    };
    auto everyPlane = [](std::initializer_list<int> roles) {
        std::vector<int> bands;
        for (int plane = 0; plane < 3; ++plane)
            for (int role : roles) bands.push_back(bandNumber(plane, role));
        return bands;
    };
    struct Case {
        const char* name;
        FrameBands bands;
        std::vector<int> empty; // left empty by the stream
        std::vector<int> zeros; // coded, all zeros
    };
    const Case cases[] = {
        {"grain, fine steps", bandsOf(12, 2.0f), {}, {}},
        {"sparse bands", bandsOf(0, 40.0f), {}, {}},
        {"H0 empty", bandsOf(6, 6.0f), everyPlane({RoleH0}), {}},
        {"level 1 LH and HH empty", bandsOf(6, 6.0f), everyPlane({roleLH(1), roleHH(1)}), {}},
        {"level 1 HH coded as zeros", bandsOf(6, 6.0f), {}, everyPlane({roleHH(1)})},
        {"level 1 LH empty", bandsOf(6, 6.0f), everyPlane({roleLH(1)}), {}},
        {"level 2 HL empty, level 3 LH and HH zeros", bandsOf(6, 6.0f), everyPlane({roleHL(2)}),
         everyPlane({roleLH(3), roleHH(3)})},
        {"every high band of the chroma empty",
         bandsOf(6, 6.0f),
         {bandNumber(1, RoleH0), bandNumber(1, roleHL(1)), bandNumber(1, roleLH(1)),
          bandNumber(1, roleHH(1)), bandNumber(2, roleHL(4)), bandNumber(2, roleLH(4)),
          bandNumber(2, roleHH(4))},
         {}},
    };
    for (bool scalar : {false, true}) {
        Simd().ForceScalar(scalar);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scalar ? ", scalar" : ""));
            FrameBands bands = c.bands;
            for (int b : c.empty) bands[size_t(b)].codingClass = ClassEmpty;
            for (int b : c.zeros) {
                std::fill(bands[size_t(b)].coefficients.begin(),
                          bands[size_t(b)].coefficients.end(), int16_t(0));
                bands[size_t(b)].codingClass = b % 2;
            }
            ASSERT_EQ(decode(frameWords(bands)), 1);
            EXPECT_TRUE(events.empty());
            const size_t shortcuts = zeroRows(decoderContext().RowValues);
            const std::vector<uint8_t> picture(yuv.begin() + StripeRows * UyvyRowBytes, yuv.end());
            EXPECT_EQ(generalPicture(data), picture);
            if (!c.empty.empty() || !c.zeros.empty() || std::string(c.name) == "sparse bands") {
                EXPECT_GT(shortcuts, 0u);
            }
        }
    }
    Simd().ForceScalar(false);
}

// Band b holding one coefficient at (0, 0), coded in class 0.
FrameBands oneCoefficient(int b, int16_t value, int16_t quantiser) {
    FrameBands bands = emptyBands();
    const BandLayout layout = SetupBandGeometry(720, 288);
    const BandRecord& band = layout.bands[size_t(b)];
    bands[size_t(b)] = {0, quantiser,
                        std::vector<int16_t>(size_t(band.width) * size_t(band.height), 0)};
    bands[size_t(b)].coefficients[0] = value;
    return bands;
}

TEST_F(FrameDecoding, DequantisationProducts) {
    struct Case {
        const char* name;
        int band;
        int16_t value;
        int16_t quantiser;
        int16_t sameAs; // the coefficient that gives the same plane value with gain 1
    };
    const Case cases[] = {
        // LL: (1000 x 100) >> 2 in 32 bits is 25000; a 16-bit product would give -7768.
        {"LL 32-bit product", 39, 1000, 100, 25000},
        // H0: 300 x g(800) = 60000 wraps to -5536 in the 16-bit product.
        {"H0 16-bit product wraps", 0, 300, 800, -5536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(decode(frameWords(oneCoefficient(c.band, c.value, c.quantiser))), 1);
        const std::vector<uint8_t> scaled = yuv;
        ASSERT_EQ(decode(frameWords(oneCoefficient(c.band, c.sameAs, 4))), 1);
        EXPECT_EQ(yuv, scaled);
        ASSERT_EQ(decode(frameWords(oneCoefficient(c.band, int16_t(c.sameAs + 64), 4))), 1);
        EXPECT_NE(yuv, scaled);
    }
}

TEST_F(FrameDecoding, StripeIsPaintedAfterDecoding) {
    Hdr611 header = makeHeader({});
    header.VbiArea[232 - 152] = 0x80; // header byte 232
    header.VbiArea[233 - 152] = 0xFF; // odd bytes are not shown
    DecHdrInfo info{};
    ASSERT_EQ(DecHdr(&header, &info), 1);
    std::vector<uint8_t> bytes = wordsToBytes(frameWords(emptyBands()));
    decoderContext().LastDataLength = uint32_t(bytes.size());
    ASSERT_EQ(Dec611(bytes.data(), yuv.data()), 1);
    for (int p = 0; p < 720; ++p) {
        EXPECT_EQ(yuv[2 * size_t(p) + 1], p < 9 ? 255 : 0) << p;
        EXPECT_EQ(yuv[2 * size_t(p)], 128);
    }
    EXPECT_EQ(yuv[1440 + 1], 0); // stripe row 1 is header byte 252
}

} // namespace
