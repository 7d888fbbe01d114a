// Start of image, the marker scan and the table segments: refusals by their codes.
#include <gtest/gtest.h>

#include <functional>

#include <jpegtest/JpegStreams.h>
#include "recorder/jpeg/CJpegDecoder.h"

using namespace jpegtest;

namespace {

// Builds JPEG streams with one thing wrong each and checks which error code the decoder gives, and
// when. Most start from a small valid picture and have a byte patched or a segment inserted;
// others are a bare frame header followed by EOI. Each case in the table names its code after
// construction and after Begin, and one parameterised test runs them all with both settings of the
// mmx switch. The last two tests cover input that must be accepted: extra segments and 16-bit
// quantisers.
Bytes Base() {
    EncodeOptions o;
    o.width = 32;
    o.height = 16;
    return EncodeJpeg(o);
}

// Takes the stream by value, so the caller's copy keeps its bytes and can serve as the reference.
Bytes Inserted(Bytes jpeg, size_t at, const Bytes& what) {
    jpeg.insert(jpeg.begin() + static_cast<long>(at), what.begin(), what.end());
    return jpeg;
}

Bytes Segment(int marker, const Bytes& payload) {
    Bytes out;
    AppendSegment(out, marker, payload);
    return out;
}

// Puts the bytes in front of the frame header, where the decoder meets them while still looking
// for the frame. Refusals therefore show up at construction.
Bytes BeforeSof(const Bytes& what) {
    const Bytes base = Base();
    return Inserted(base, FindMarker(base, 0xC0), what);
}

struct MarkerCase {
    const char* name;
    // A function rather than the bytes, so each stream is built when its test runs and not when
    // the table is registered.
    std::function<Bytes()> make;
    int constructError;
    // Equal to constructError when construction already failed, as Begin does not replace the
    // first error.
    int beginError;
};

// The offset counts from the FF of the marker. In a frame header 1 is the marker code, 2-3 the
// length, 4 the precision, 5-6 the height, 7-8 the width, 9 the component count and 12 the first
// component's quantiser table.
Bytes Patched(int marker, size_t offset, uint8_t value) {
    Bytes b = Base();
    b[FindMarker(b, marker) + offset] = value;
    return b;
}

// Has no tables and no scan. A layout the decoder accepts therefore ends in StrayMarker at the
// EOI, and any other code shows that the layout was refused before that.
Bytes Grey(const std::vector<std::array<int, 3>>& components, int frame = 0xC0) {
    Bytes b = HeaderWith(frame, SofPayload(16, 16, components));
    Append(b, {0xFF, 0xD9});
    return b;
}

// Moves the start of image to offset count, of which 511 is the last one accepted. The value in
// after replaces the byte behind FF D8; anything but FF means no marker follows, and the start is
// not recognised.
Bytes Garbage(size_t count, uint8_t after = 0xFF) {
    Bytes b(count, 0x00);
    Bytes picture = Base();
    picture[2] = after;
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
}

Bytes DhtWith(int classAndNumber, std::vector<int> counts, int symbols) {
    Bytes p = {static_cast<uint8_t>(classAndNumber)};
    // Fills up to the 16 code lengths, so {1} means a single code of length 1 and {3} means three
    // of them, where only two can exist.
    counts.resize(16, 0);
    for (int c : counts) p.push_back(static_cast<uint8_t>(c));
    p.insert(p.end(), static_cast<size_t>(symbols), 0);
    return Segment(0xC4, p);
}

std::vector<MarkerCase> Cases() {
    using E = std::function<Bytes()>;
    // Faults up to and including the frame header show at construction. Those with 0 as the first
    // code show only in Begin: component layout, scan header and missing tables.
    return {
        {"valid", E([] { return Base(); }), 0, 0},
        {"garbage_before_soi", E([] { return Garbage(10); }), 0, 0},
        {"soi_at_511", E([] { return Garbage(511); }), 0, 0},
        {"soi_at_512", E([] { return Garbage(512); }), JpegDecodeError::StartNotFound,
         JpegDecodeError::StartNotFound},
        {"garbage_then_no_marker", E([] { return Garbage(10, 0x12); }),
         JpegDecodeError::StartNotFound, JpegDecodeError::StartNotFound},
        {"sof3", E([] { return Patched(0xC0, 1, 0xC3); }), JpegDecodeError::FrameTypeRefused,
         JpegDecodeError::FrameTypeRefused},
        {"sof9", E([] { return Patched(0xC0, 1, 0xC9); }), JpegDecodeError::ArithmeticCoding,
         JpegDecodeError::ArithmeticCoding},
        {"precision_12", E([] { return Patched(0xC0, 4, 12); }), JpegDecodeError::SofPrecision,
         JpegDecodeError::SofPrecision},
        {"height_0", E([] {
             Bytes b = Patched(0xC0, 5, 0);
             // The height is two bytes, high byte first, so both must be 0.
             b[FindMarker(b, 0xC0) + 6] = 0;
             return b;
         }),
         JpegDecodeError::SofHeight, JpegDecodeError::SofHeight},
        {"width_8193", E([] {
             // 0x20 and 0x01 together make 0x2001, which is 8193.
             Bytes b = Patched(0xC0, 7, 0x20);
             b[FindMarker(b, 0xC0) + 8] = 1;
             return b;
         }),
         JpegDecodeError::SofWidth, JpegDecodeError::SofWidth},
        {"count_5", E([] { return Patched(0xC0, 9, 5); }), JpegDecodeError::SofComponentCount,
         JpegDecodeError::SofComponentCount},
        {"sof_length", E([] { return Patched(0xC0, 3, 18); }), JpegDecodeError::SofLength,
         JpegDecodeError::SofLength},
        {"dac", E([] {
             return BeforeSof(Segment(0xCC, {0, 0}));
         }),
         JpegDecodeError::ArithmeticCoding, JpegDecodeError::ArithmeticCoding},
        {"rst0_between_segments", E([] {
             return BeforeSof({0xFF, 0xD0});
         }),
         JpegDecodeError::StrayMarker, JpegDecodeError::StrayMarker},
        {"soi_before_frame", E([] {
             return BeforeSof({0xFF, 0xD8});
         }),
         JpegDecodeError::FrameTypeRefused, JpegDecodeError::FrameTypeRefused},
        {"skipped_length_1", E([] {
             // A segment's length includes its own two bytes, so no value below 2 is possible.
             return BeforeSof({0xFF, 0xE1, 0x00, 0x01});
         }),
         JpegDecodeError::SegmentLength, JpegDecodeError::SegmentLength},
        {"app_and_com_skipped", E([] {
             return BeforeSof(Segment(0xFE, {'h', 'i'}));
         }),
         0, 0},
        {"dri_length_5", E([] {
             // A restart interval segment has a length of exactly 4. The extra byte is really
             // present, so only the length itself can be the reason for the refusal.
             return BeforeSof({0xFF, 0xDD, 0x00, 0x05, 0, 1, 0});
         }),
         JpegDecodeError::DriLength, JpegDecodeError::DriLength},
        {"dht_number_4_class_1", E([] { return BeforeSof(DhtWith(0x14, {1}, 1)); }),
         JpegDecodeError::DhtTableNumber, JpegDecodeError::DhtTableNumber},
        {"dht_over_255_symbols", E([] {
             // 200 codes of 9 bits and 56 of 16 bits are 256 symbols, one too many. They would fit
             // the code space, so the count alone causes the refusal.
             return BeforeSof(
                 DhtWith(0x00, {0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 56}, 256));
         }),
         JpegDecodeError::DhtSymbolCount, JpegDecodeError::DhtSymbolCount},
        {"dht_over_subscribed", E([] { return BeforeSof(DhtWith(0x00, {3}, 3)); }),
         JpegDecodeError::DhtSymbolCount, JpegDecodeError::DhtSymbolCount},
        {"dht_length_1", E([] {
             return BeforeSof({0xFF, 0xC4, 0x00, 0x01});
         }),
         JpegDecodeError::DhtLength, JpegDecodeError::DhtLength},
        {"dht_too_short", E([] {
             Bytes s = DhtWith(0x00, {2}, 2);
             // Lowers the low byte of the length from 21 to 20: the counts promise two symbols and
             // the segment has room for one.
             s[3] -= 1;
             return BeforeSof(s);
         }),
         JpegDecodeError::DhtLength, JpegDecodeError::DhtLength},
        {"dqt_number_4", E([] { return BeforeSof(Segment(0xDB, FlatDqt(4))); }),
         JpegDecodeError::DqtTableNumber, JpegDecodeError::DqtTableNumber},
        {"dqt_length_1", E([] {
             return BeforeSof({0xFF, 0xDB, 0x00, 0x01});
         }),
         JpegDecodeError::DqtLength, JpegDecodeError::DqtLength},
        {"dqt_too_short", E([] {
             Bytes s = Segment(0xDB, FlatDqt(1));
             s[3] -= 1;
             return BeforeSof(s);
         }),
         JpegDecodeError::DqtTooShort, JpegDecodeError::DqtTooShort},
        {"sof_without_components", E([] { return Grey({}); }), 0, JpegDecodeError::ComponentCount},
        {"two_components", E([] {
             return Grey({{1, 0x11, 0}, {2, 0x11, 0}});
         }),
         0, JpegDecodeError::ComponentCount},
        {"four_components", E([] {
             return Grey({{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}});
         }),
         0, JpegDecodeError::ComponentCount},
        {"cb_sampled_2x1", E([] {
             // The high half of the sampling byte is the horizontal factor, the low half the
             // vertical one, so 0x21 means 2 across and 1 down.
             return Grey({{1, 0x22, 0}, {2, 0x21, 0}, {3, 0x11, 0}});
         }),
         0, JpegDecodeError::Sampling},
        {"y_sampled_3x1", E([] {
             return Grey({{1, 0x31, 0}, {2, 0x11, 0}, {3, 0x11, 0}});
         }),
         0, JpegDecodeError::Sampling},
        {"grey_sampling_0", E([] {
             return Grey({{1, 0x10, 0}});
         }),
         0, JpegDecodeError::Sampling},
        {"eoi_before_scan", E([] {
             // A sound layout, which shows that the grey header itself gets past the component
             // checks.
             return Grey({{1, 0x11, 0}});
         }),
         0, JpegDecodeError::StrayMarker},
        {"sos_5_components", E([] {
             Bytes b = Base();
             const size_t s = FindMarker(b, 0xDA);
             // Byte 4 of the scan header is the component count. The length still fits the real
             // number of components, so the two disagree.
             b[s + 4] = 5;
             return b;
         }),
         0, JpegDecodeError::SosLength},
        {"sos_unknown_id", E([] {
             Bytes b = Base();
             const size_t s = FindMarker(b, 0xDA);
             b[s + 5] = 7;
             return b;
         }),
         0, JpegDecodeError::SosComponent},
        {"dc_selector_2_undefined", E([] {
             Bytes b = Base();
             const size_t s = FindMarker(b, 0xDA);
             // The high half selects the DC table, the low half the AC table: 0x20 asks for DC
             // table 2 and AC table 0.
             b[s + 6] = 0x20;
             return b;
         }),
         0, JpegDecodeError::HuffTableMissing},
        {"quant_table_3_undefined", E([] { return Patched(0xC0, 12, 3); }), 0,
         JpegDecodeError::QuantTableMissing},
    };
}

class MarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTest, RefusesWithItsCode) {
    const Bytes jpeg = GetParam().make();
    EXPECT_EQ(ConstructError(jpeg), GetParam().constructError);
    // Both settings of the mmx switch must give the same code, as the headers are judged before
    // any entropy bits are read.
    EXPECT_EQ(BeginError(jpeg, true), GetParam().beginError);
    EXPECT_EQ(BeginError(jpeg, false), GetParam().beginError);
}

INSTANTIATE_TEST_SUITE_P(Segments, MarkerTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegMarkers, CommentsAndAppSegmentsDoNotChangeThePicture) {
    const Bytes plain = Base();
    Bytes extra = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    const Bytes comment = Segment(0xFE, {'c', 'a', 'm'});
    extra.insert(extra.end(), comment.begin(), comment.end());
    const Bytes withApp = Inserted(plain, FindMarker(plain, 0xDB), extra);
    const Picture a = OurDecode(plain, true);
    const Picture b = OurDecode(withApp, true);
    // Checked first, because two failed decodes could also have equal pixels.
    ASSERT_EQ(a.error, 0);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(JpegMarkers, SixteenBitQuantisersAreAccepted) {
    EncodeOptions o;
    // A quality this low, without the baseline limit, gives quantisers above 255, which need two
    // bytes each.
    o.quality = 3;
    o.forceBaseline = false;
    const Bytes jpeg = EncodeJpeg(o);
    const size_t dqt = FindMarker(jpeg, 0xDB);
    // Makes sure the encoder really wrote 16-bit entries; with 8-bit ones the decodes below would
    // prove nothing.
    ASSERT_EQ(jpeg[dqt + 4] >> 4, 1); // precision 1
    // Baseline frames allow only 8-bit quantisers, so the frame must be marked as extended
    // sequential.
    EXPECT_EQ(jpeg[FindMarker(jpeg, 0xC1) + 1], 0xC1);
    EXPECT_EQ(OurDecode(jpeg, true).error, 0);
    EXPECT_EQ(OurDecode(jpeg, false).error, 0);
}

} // namespace
