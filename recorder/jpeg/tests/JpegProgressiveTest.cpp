// Progressive pictures: scan scripts, refusals, truncation and the size limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "JpegInternal.h"
#include <jpegtest/JpegStreams.h>
#include "recorder/jpeg/CJpegDecoder.h"
#include "recorder/jpeg/CMemInputStream.h"

using namespace jpegtest;

namespace {

// Leaves scans at its default, so the encoder's own script applies unless a test assigns one.
EncodeOptions ProgressiveOptions(int components = 3) {
    EncodeOptions o;
    o.width = 48;
    o.height = 40;
    o.components = components;
    o.progressive = true;
    return o;
}

// Successive approximation in both DC and AC, bands split, an AC band of Cb with 2x2 Y.
std::vector<ScanSpec> RefinementScript() {
    // An entry is the component list, first and last zigzag position, then the high and low bit
    // position (Ah, Al). A refinement's Ah has to equal the Al its band reached before: DC goes 2,
    // 1, 0; luma AC starts at 2 in bands 1-5 and 6-63, then 1-63 is refined 2 to 1 and 1 to 0.
    // Reordering entries can break that chain.
    return {
        {{0, 1, 2}, 0, 0, 0, 2}, {{0}, 1, 5, 0, 2},       {{2}, 1, 63, 0, 1},
        {{1}, 1, 63, 0, 1},      {{0}, 6, 63, 0, 2},      {{0, 1, 2}, 0, 0, 2, 1},
        {{0}, 1, 63, 2, 1},      {{0, 1, 2}, 0, 0, 1, 0}, {{2}, 1, 63, 1, 0},
        {{1}, 1, 63, 1, 0},      {{0}, 1, 63, 1, 0},
    };
}

TEST(JpegProgressive, RefinementScriptsMatchTheSequentialPicture) {
    // The same samples coded sequentially or progressively carry the same quantised
    // coefficients, so the decoded pictures must be identical.
    for (int components : {1, 3}) {
        EncodeOptions sequential = ProgressiveOptions(components);
        sequential.progressive = false;
        EncodeOptions progressive = ProgressiveOptions(components);
        progressive.scans = RefinementScript();
        // The shared script names components 1 and 2, which a grey picture lacks. Here band 1-9
        // goes from 2 to 1 while 10-63 starts at 1, so both stand at 1 when the last scan refines
        // 1-63 in one go.
        if (components == 1)
            progressive.scans = {{{0}, 0, 0, 0, 1}, {{0}, 1, 9, 0, 2}, {{0}, 10, 63, 0, 1},
                                 {{0}, 1, 9, 2, 1}, {{0}, 0, 0, 1, 0}, {{0}, 1, 63, 1, 0}};
        for (bool mmx : {true, false}) {
            const Picture a = OurDecode(EncodeJpeg(sequential), mmx);
            const Picture b = OurDecode(EncodeJpeg(progressive), mmx);
            ASSERT_EQ(b.error, 0);
            EXPECT_EQ(a.pixels, b.pixels) << components << mmx;
        }
    }
}

TEST(JpegProgressive, SecondFrameHeaderAfterAScanIsAStrayMarker) {
    Bytes jpeg = EncodeJpeg(ProgressiveOptions());
    // Searching from two bytes past the first SOS skips that marker and yields the second one.
    const size_t second = FindMarker(jpeg, 0xDA, FindMarker(jpeg, 0xDA) + 2);
    // Well formed by itself: length 11 covers 2 length bytes, precision, 4 bytes of size, the
    // count and 3 bytes for one component. What remains to refuse is its position after a scan.
    const Bytes sof = {0xFF, 0xC2, 0x00, 0x0B, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
    jpeg.insert(jpeg.begin() + static_cast<long>(second), sof.begin(), sof.end());
    EXPECT_EQ(BeginError(jpeg), JpegDecodeError::StrayMarker);
}

TEST(JpegProgressive, ScanParameterChecks) {
    const Bytes jpeg = EncodeJpeg(ProgressiveOptions());
    // The DC refinement scan of Y, Cb, Cr: every Huffman table it could name is defined.
    size_t sos = FindMarker(jpeg, 0xDA);
    int interleaved = 0;
    // Byte sos + 4 follows the marker and the length and holds the scan's component count. The
    // short circuit counts just the three-component scans, so the loop stops at the second of
    // them, or runs off the end, which the assertion below catches.
    while (sos < jpeg.size() && (jpeg[sos + 4] != 3 || ++interleaved < 2))
        sos = FindMarker(jpeg, 0xDA, sos + 2);
    ASSERT_LT(sos, jpeg.size());
    // Five bytes of marker, length and count, then two bytes for each of three components, lead to
    // Ss; Se and the Ah/Al byte follow it.
    const size_t params = sos + 5 + 2 * 3;
    struct Patch {
        int ss, se, ahal, error;
    };
    // In turn: a band mixing DC with AC (0-5), an AC band in a scan of three components, and a
    // refinement from bit 2 straight to 0, where a scan may refine by a single bit.
    for (const Patch& p : {Patch{0, 5, 0x01, JpegDecodeError::SpectralSelection},
                           Patch{1, 5, 0x01, JpegDecodeError::SpectralSelection},
                           Patch{0, 0, 0x20, JpegDecodeError::SuccessiveApprox}}) {
        Bytes patched = jpeg;
        patched[params] = static_cast<uint8_t>(p.ss);
        patched[params + 1] = static_cast<uint8_t>(p.se);
        patched[params + 2] = static_cast<uint8_t>(p.ahal);
        EXPECT_EQ(BeginError(patched), p.error) << p.ss << " " << p.se;
    }
}

TEST(JpegProgressive, DataEndingInsideAScanStillCompletes) {
    const Bytes jpeg = EncodeJpeg(ProgressiveOptions());
    // The cut takes the EOI marker too, so the decoder meets the end of the data instead of a
    // closing marker.
    const Bytes cut(jpeg.begin(), jpeg.end() - 40);
    const Picture picture = OurDecode(cut, true);
    EXPECT_EQ(picture.error, 0);
    EXPECT_EQ(picture.pixels.size(), 48u * 40 * 3);
}

TEST(JpegProgressive, EveryComponentNeedsItsQuantTableAtEoi) {
    EncodeOptions o = ProgressiveOptions();
    // DC is split by component so that the first scan carries Y alone, which an interleaved DC
    // scan would not allow.
    o.scans = {{{0}, 0, 0, 0, 0},  {{1}, 0, 0, 0, 0},  {{2}, 0, 0, 0, 0},
               {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
    Bytes jpeg = EncodeJpeg(o);
    // Keep only the first scan (Y), then EOI; Cr names table 3, which nobody defines.
    const size_t second = FindMarker(jpeg, 0xDA, FindMarker(jpeg, 0xDA) + 2);
    const size_t dht = FindMarker(jpeg, 0xC4, FindMarker(jpeg, 0xDA) + 2);
    // Tables for the second scan may precede its SOS, so the cut falls at whichever marker comes
    // first.
    jpeg.resize(std::min(second, dht));
    Append(jpeg, {0xFF, 0xD9});
    // Cb and Cr have no scan at all now, yet the picture is accepted while their tables exist.
    EXPECT_EQ(BeginError(jpeg), 0);
    // From the SOF2 marker, 10 bytes lead to the component entries of 3 bytes each; the last byte
    // of the third entry, 10 + 8 = 18, is Cr's table number.
    jpeg[FindMarker(jpeg, 0xC2) + 18] = 3;
    EXPECT_EQ(BeginError(jpeg), JpegDecodeError::QuantTableMissing);
}

// Stops before the first SOS: callers append their own scans and the EOI. SofPayload takes the
// height before the width.
Bytes ProgressiveGreyHeader(int width, int height, int sampling) {
    Bytes b;
    Append(b, {0xFF, 0xD8});
    AppendSegment(b, 0xDB, FlatDqt(0));
    AppendSegment(b, 0xC2, SofPayload(height, width, {{1, sampling, 0}}));
    AppendSegment(b, 0xC4, StandardDht());
    return b;
}

TEST(JpegProgressive, LargeGreyFrameWithOddSamplingStaysWithinItsBuffers) {
    // Sampling 0x66 taken literally means MCUs of 48 pixels a side. 8192 is no multiple of 48: 171
    // MCUs span 8208 pixels, or 1026 blocks against the 1024 the picture needs.
    Bytes jpeg = ProgressiveGreyHeader(8192, 8192, 0x66);
    AppendSegment(jpeg, 0xDA, {1, 1, 0x00, 0, 0, 0});
    // Two bytes of entropy data cannot code 1024 x 1024 blocks, so nearly the whole frame is
    // decoded past the end of its data.
    Append(jpeg, {0x00, 0x00, 0xFF, 0xD9});
    CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    CJpegDecoder decoder(&stream, true);
    ASSERT_EQ(decoder.Begin(), 0) << decoder.GetError();
    unsigned char* line = nullptr;
    int length = 0;
    // Nine lines reach past the first row of 8-line blocks into the second.
    for (int y = 0; y < 9; ++y) ASSERT_EQ(decoder.DecodeLine(&line, &length), 0);
    EXPECT_EQ(length, 8192);
}

TEST(JpegProgressive, ScanCountIsCapped) {
    for (int scans : {1000, 1001}) {
        Bytes jpeg = ProgressiveGreyHeader(8, 8, 0x11);
        for (int i = 0; i < scans; ++i) {
            // The same first DC scan over a single block, repeated. 1000 of them pass, so
            // repetition is no error in itself and the count alone decides.
            AppendSegment(jpeg, 0xDA, {1, 1, 0x00, 0, 0, 0});
            jpeg.push_back(0x00);
        }
        Append(jpeg, {0xFF, 0xD9});
        EXPECT_EQ(BeginError(jpeg), scans == 1000 ? 0 : JpegDecodeError::StrayMarker);
    }
}

// Natural-order coefficient blocks: empty, extremes, one coefficient at each place, random
// ones of several densities.
std::vector<std::array<int16_t, 64>> SampleBlocks() {
    std::vector<std::array<int16_t, 64>> blocks;
    blocks.push_back({});
    std::array<int16_t, 64> full{};
    full.fill(-32768);
    blocks.push_back(full);
    full.fill(32767);
    blocks.push_back(full);
    for (int n = 0; n < 64; ++n) {
        std::array<int16_t, 64> one{};
        one[static_cast<size_t>(n)] = static_cast<int16_t>(n % 2 == 0 ? 1 : -1);
        blocks.push_back(one);
    }
    // A fixed seed gives the same blocks on each call and run, so an index printed by a failure
    // can be looked up again.
    std::mt19937 random(9);
    // Chances out of 64 that a coefficient is set: 2 leaves about two per block, 64 draws every
    // one.
    for (unsigned density : {2u, 8u, 32u, 64u}) {
        for (int i = 0; i < 50; ++i) {
            std::array<int16_t, 64> block{};
            for (int16_t& v : block)
                if (random() % 64 < density) v = static_cast<int16_t>(random());
            blocks.push_back(block);
        }
    }
    return blocks;
}

TEST(JpegProgressive, NonZeroZigzagMaskMatchesACoefficientWalk) {
    const std::vector<std::array<int16_t, 64>> blocks = SampleBlocks();
    for (size_t b = 0; b < blocks.size(); ++b) {
        // Bit k stands for zigzag position k, while the block is in natural order. A lone
        // coefficient at natural index 8 is zigzag position 2, so the mask is 4.
        uint64_t expected = 0;
        for (size_t k = 0; k < 64; ++k)
            if (blocks[b][static_cast<size_t>(JpegZigZag[k])] != 0) expected |= uint64_t{1} << k;
        EXPECT_EQ(JpegNonZeroZigzag(blocks[b].data()), expected) << b;
    }
}

// Skips element 0, the DC coefficient, so a block with nothing but DC counts as zero here.
bool AcZero(const std::array<int16_t, 64>& block) {
    return std::all_of(block.begin() + 1, block.end(), [](int16_t v) { return v == 0; });
}

TEST(JpegProgressive, SimdBlockLoadMatchesCopyAndScalarDequantisation) {
    // Zigzag-order tables: ones, 8-bit and 16-bit values (32768 and up are negative here).
    std::vector<std::array<int16_t, 64>> tables(4);
    std::mt19937 random(17);
    for (size_t k = 0; k < 64; ++k) {
        tables[0][k] = 1;
        tables[1][k] = static_cast<int16_t>(1 + random() % 255);
        tables[2][k] = static_cast<int16_t>(random());
        tables[3][k] = static_cast<int16_t>(k % 2 == 0 ? -32768 : -1);
    }
    const std::vector<std::array<int16_t, 64>> entries = SampleBlocks();
    for (size_t t = 0; t < tables.size(); ++t) {
        std::array<int16_t, 64> natural{};
        // The SIMD load takes its table in natural order, the scalar dequantisation in zigzag
        // order, so both forms of the same table are kept.
        for (size_t k = 0; k < 64; ++k) natural[static_cast<size_t>(JpegZigZag[k])] = tables[t][k];
        for (size_t e = 0; e < entries.size(); ++e) {
            // Lane 0 of an entry is not an AC coefficient and must not count as one.
            const std::array<int16_t, 64>& ac = entries[e];
            // DC comes from the next entry, wrapping at the end, so it usually differs from the
            // entry's own lane 0. Entry 3 has a 1 in lane 0 and nothing else, and gets DC 0 from
            // entry 4: the load must store 0 and still report no AC.
            const int16_t dc = entries[(e + 1) % entries.size()][0];
            std::array<int16_t, 64> copy = ac;
            copy[0] = dc;
            std::array<int16_t, 64> simd{};
            // A null table asks for a plain copy. This check has to precede the scalar
            // dequantisation, which changes copy in place.
            EXPECT_EQ(JpegLoadBlockSse2(ac.data(), dc, nullptr, simd.data()), AcZero(copy)) << e;
            EXPECT_EQ(simd, copy) << "copy " << e;
            // A product can wrap to zero: the result's AC coefficients decide.
            JpegDequantiseScalar(copy.data(), tables[t].data());
            // The buffer still holds the plain copy, which under the table of ones equals the
            // expected result; overwriting it exposes lanes the load fails to write.
            simd.fill(7);
            EXPECT_EQ(JpegLoadBlockSse2(ac.data(), dc, natural.data(), simd.data()), AcZero(copy))
                << e;
            EXPECT_EQ(simd, copy) << "table " << t << " entry " << e;
        }
    }
}

TEST(JpegProgressive, ScalarAndSimdBlockLoadsDecodeIdenticalPictures) {
    // Camera scenes have flat areas (DC-only blocks); quality 5 needs 16-bit quantisers.
    for (auto [quality, baseline] :
         {std::pair{75, true}, std::pair{5, false}, std::pair{98, true}}) {
        EncodeOptions o = Layout(80, 64, 3, 2, 2, quality);
        o.progressive = true;
        o.camera = true;
        o.forceBaseline = baseline;
        const Bytes jpeg = EncodeJpeg(o);
        for (bool mmx : {true, false}) {
            CJpegDecoder::ForceScalar(true);
            const Picture scalar = OurDecode(jpeg, mmx);
            // The switch is static and outlives this decode, so it is reset before the assertion,
            // which would leave the test early.
            CJpegDecoder::ForceScalar(false);
            const Picture simd = OurDecode(jpeg, mmx);
            ASSERT_EQ(scalar.error, 0);
            EXPECT_EQ(scalar.pixels, simd.pixels) << quality << mmx;
        }
    }
}

TEST(JpegProgressive, SwitchingToScalarAfterTheFirstLineKeepsThePixels) {
    // A block slot that held a DC-only block under the SIMD load must not keep that mark once
    // the scalar load fills it.
    EncodeOptions o = Layout(80, 64, 3, 2, 2, 30);
    o.progressive = true;
    o.camera = true;
    const Bytes jpeg = EncodeJpeg(o);
    for (bool mmx : {true, false}) {
        CJpegDecoder::ForceScalar(true);
        const Picture scalar = OurDecode(jpeg, mmx);
        CJpegDecoder::ForceScalar(false);
        ASSERT_EQ(scalar.error, 0);

        CMemInputStream stream(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
        CJpegDecoder decoder(&stream, mmx);
        ASSERT_EQ(decoder.Begin(), 0);
        const int bytesPerPixel = decoder.GetBytesPerPixel();
        std::vector<unsigned char> pixels;
        unsigned char* line = nullptr;
        int length = 0;
        for (int y = 0; decoder.DecodeLine(&line, &length) == 0; ++y) {
            // The first line has been produced under the SIMD load by now; block rows loaded from
            // here on take the scalar path into the same decoder's buffers.
            if (y == 0) CJpegDecoder::ForceScalar(true);
            // A decoded pixel may be wider than three bytes, so the colour bytes are picked out to
            // match the packed layout of the reference. Should decoding stop early, the vectors
            // differ in length and the comparison fails.
            for (int x = 0; x < decoder.GetWidth(); ++x)
                for (int c = 0; c < 3; ++c) pixels.push_back(line[x * bytesPerPixel + c]);
        }
        CJpegDecoder::ForceScalar(false);
        EXPECT_EQ(pixels, scalar.pixels) << mmx;
    }
}

} // namespace
