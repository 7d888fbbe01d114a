// Streams of the project's test encoder (field pictures in both orders, field, 16x8 and dual-prime
// prediction with chosen vectors, 4:2:2 and 4:4:4, MPEG-1 D pictures) decoded by our decoder and
// compared bit for bit with ffmpeg and libmpeg2's mpeg2dec: DC-only intra blocks and residual-free
// predictions leave no room for IDCT rounding, so every decoder must give the same bytes.
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "mpegtest/MpegTestEncoder.h"
#include "mpegtest/MpegTestSupport.h"

namespace {

using mpeg_test::CodingType;
using mpeg_test::Motion;
using mpeg_test::MpegTestEncoder;
using mpeg_test::Structure;

constexpr int kWidth = 128;
constexpr int kHeight = 96;

struct EncoderCase {
    const char* name;
    std::function<void(MpegTestEncoder&)> pictures; // after the sequence and group headers
    int vectorRange = 31;
    bool withMpeg2dec = true; // libmpeg2's pgm output is read for 4:2:0 only
    mpeg_test::EncoderFormat format = {};
    const char* pixFmt = "yuv420p";
    bool withFfmpeg = true; // ffmpeg decodes no D pictures
};

// Both fields of one frame, in the given order.
void FieldPair(MpegTestEncoder& e, CodingType type, int temporalReference, Motion motion,
               bool topFirst) {
    e.Picture(type, topFirst ? Structure::Top : Structure::Bottom, temporalReference, motion);
    e.Picture(type, topFirst ? Structure::Bottom : Structure::Top, temporalReference, motion);
}

// I0 P2 B1 P3 in coded order, all as frame pictures.
void FramePictures(MpegTestEncoder& e, Motion motion) {
    e.Picture(CodingType::I, Structure::Frame, 0);
    e.Picture(CodingType::P, Structure::Frame, 2, motion);
    e.Picture(CodingType::B, Structure::Frame, 1, motion);
    e.Picture(CodingType::P, Structure::Frame, 3, motion);
}

// The same order, every frame as two field pictures.
void FieldPictures(MpegTestEncoder& e, Motion motion, bool topFirst) {
    FieldPair(e, CodingType::I, 0, motion, topFirst);
    FieldPair(e, CodingType::P, 2, motion, topFirst);
    FieldPair(e, CodingType::B, 1, motion, topFirst);
    FieldPair(e, CodingType::P, 3, motion, topFirst);
}

// The first frame as an I field and a P field that predicts from it, then P, B and P frames of
// field pictures as above.
void IntraThenPredictedField(MpegTestEncoder& e, Motion motion, bool topFirst) {
    e.Picture(CodingType::I, topFirst ? Structure::Top : Structure::Bottom, 0);
    e.SetOnlyField(topFirst ? 0 : 1);
    e.Picture(CodingType::P, topFirst ? Structure::Bottom : Structure::Top, 0, motion);
    e.SetOnlyField(-1);
    FieldPair(e, CodingType::P, 2, motion, topFirst);
    FieldPair(e, CodingType::B, 1, motion, topFirst);
    FieldPair(e, CodingType::P, 3, motion, topFirst);
}

// Dual prime needs P pictures without B pictures between them and their references: I0 P1 P2.
void DualPrimeFrames(MpegTestEncoder& e) {
    e.Picture(CodingType::I, Structure::Frame, 0);
    e.Picture(CodingType::P, Structure::Frame, 1, Motion::DualPrime);
    e.Picture(CodingType::P, Structure::Frame, 2, Motion::DualPrime);
}

void DualPrimeFields(MpegTestEncoder& e, bool topFirst) {
    FieldPair(e, CodingType::I, 0, Motion::Field, topFirst);
    FieldPair(e, CodingType::P, 1, Motion::DualPrime, topFirst);
    FieldPair(e, CodingType::P, 2, Motion::DualPrime, topFirst);
}

const mpeg_test::EncoderFormat kBottomFirst{.topFieldFirst = false};
const mpeg_test::EncoderFormat k422{.chromaFormat = 2};
const mpeg_test::EncoderFormat k444{.chromaFormat = 3};
const mpeg_test::EncoderFormat kMpeg1{.mpeg1 = true};

const EncoderCase kCases[] = {
    {"frame_pictures_frame_prediction",
     [](MpegTestEncoder& e) { FramePictures(e, Motion::Frame); }},
    {"frame_pictures_field_prediction",
     [](MpegTestEncoder& e) { FramePictures(e, Motion::Field); }},
    {"field_pictures_field_prediction",
     [](MpegTestEncoder& e) { FieldPictures(e, Motion::Field, true); }},
    {"field_pictures_16x8", [](MpegTestEncoder& e) { FieldPictures(e, Motion::Sixteen8, true); }},
    {"field_pictures_bottom_first",
     [](MpegTestEncoder& e) { FieldPictures(e, Motion::Field, false); }},
    {"field_pictures_bottom_first_16x8",
     [](MpegTestEncoder& e) { FieldPictures(e, Motion::Sixteen8, false); }},
    // Differences that wrap around the vector range.
    {"field_pictures_16x8_wrapping",
     [](MpegTestEncoder& e) { FieldPictures(e, Motion::Sixteen8, true); }, 40},
    {"frame_pictures_field_prediction_wrapping",
     [](MpegTestEncoder& e) { FramePictures(e, Motion::Field); }, 40, false},
    {"field_pictures_intra_then_predicted_field",
     [](MpegTestEncoder& e) { IntraThenPredictedField(e, Motion::Field, true); }},
    {"field_pictures_intra_then_predicted_field_bottom_first_16x8",
     [](MpegTestEncoder& e) { IntraThenPredictedField(e, Motion::Sixteen8, false); }},
    {"frame_pictures_dual_prime", DualPrimeFrames},
    {"frame_pictures_dual_prime_bottom_first", DualPrimeFrames, 31, true, kBottomFirst},
    {"field_pictures_dual_prime", [](MpegTestEncoder& e) { DualPrimeFields(e, true); }},
    {"field_pictures_dual_prime_bottom_first",
     [](MpegTestEncoder& e) { DualPrimeFields(e, false); }},
    {"chroma_422_field_pictures_16x8",
     [](MpegTestEncoder& e) { FieldPictures(e, Motion::Sixteen8, true); }, 31, false, k422,
     "yuv422p"},
    {"chroma_444_frame_pictures_field_prediction",
     [](MpegTestEncoder& e) { FramePictures(e, Motion::Field); }, 31, false, k444, "yuv444p"},
    {"chroma_444_field_pictures_16x8",
     [](MpegTestEncoder& e) { FieldPictures(e, Motion::Sixteen8, true); }, 31, false, k444,
     "yuv444p"},
    {"mpeg1_d_pictures",
     [](MpegTestEncoder& e) {
         for (int t = 0; t < 4; ++t) e.Picture(CodingType::D, Structure::Frame, t);
     },
     31, true, kMpeg1, "yuv420p", false},
};

class EncoderReference : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(EncoderReference, BitExactWithFfmpegAndLibmpeg2) {
    if (!mpeg_test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
    const EncoderCase& c = GetParam();
    if (!c.withFfmpeg && !mpeg_test::HaveTool("mpeg2dec")) GTEST_SKIP() << "mpeg2dec not installed";
    MpegTestEncoder encoder(kWidth, kHeight, c.format, 2024u);
    encoder.SetVectorRange(c.vectorRange);
    encoder.SequenceHeader();
    encoder.GroupOfPictures();
    c.pictures(encoder);
    encoder.SequenceEnd();

    mpeg_test::TempDir dir;
    const std::string stream = dir.File(c.format.mpeg1 ? "e.m1v" : "e.m2v");
    {
        std::ofstream out(stream, std::ios::binary);
        out.write(reinterpret_cast<const char*>(encoder.Bytes().data()),
                  static_cast<std::streamsize>(encoder.Bytes().size()));
    }
    const mpeg_test::DecodedStream ours = mpeg_test::DecodeAll(encoder.Bytes());
    ASSERT_GE(ours.frames.size(), 2u);
    const std::size_t frameBytes = ours.frames[0].size();
    ASSERT_EQ(frameBytes,
              std::size_t{kWidth} * kHeight + 2u * ours.chromaWidth * ours.chromaHeight);
    if (c.withFfmpeg) {
        const std::string yuv = dir.File("ref.yuv");
        ASSERT_EQ(0,
                  mpeg_test::Run("ffmpeg -v error -y -threads 1 -flags +bitexact -idct simple -i " +
                                 stream + " -fps_mode passthrough -f rawvideo -pix_fmt " +
                                 c.pixFmt + " " + yuv));
        const auto reference = mpeg_test::ReadBytes(yuv);
        // Every frame, the last reference frame too (output at the sequence end code).
        ASSERT_EQ(reference.size(), ours.frames.size() * frameBytes);
        for (std::size_t i = 0; i < ours.frames.size(); ++i)
            EXPECT_TRUE(std::equal(ours.frames[i].begin(), ours.frames[i].end(),
                                   reference.begin() + i * frameBytes))
                << "ffmpeg, frame " << i;
    }

    if (!c.withMpeg2dec || !mpeg_test::HaveTool("mpeg2dec")) return;
    const std::string pgm = dir.File("ref.pgm");
    ASSERT_EQ(0, mpeg_test::Run("mpeg2dec -o pgmpipe " + stream + " > " + pgm + " 2>/dev/null"));
    std::size_t frames = 0;
    const auto planar = mpeg_test::PgmToPlanar(mpeg_test::ReadBytes(pgm), kWidth, kHeight, frames);
    ASSERT_EQ(frames, ours.frames.size());
    for (std::size_t i = 0; i < ours.frames.size(); ++i)
        EXPECT_TRUE(std::equal(ours.frames[i].begin(), ours.frames[i].end(),
                               planar.begin() + i * frameBytes))
            << "mpeg2dec, frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Streams, EncoderReference, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sequence header of another size and chroma format that meets the sequence end before any
// picture of its own: the old sequence's last picture comes out with the size and chroma format
// its planes hold (the header's would lead a reader past them), and with its own bytes.
TEST(MpegDecoderOutput, LastPictureKeepsItsGeometryWhenTheSequenceEndFollowsAnotherHeader) {
    MpegTestEncoder small(32, 32, {}, 3);
    small.SequenceHeader();
    small.GroupOfPictures();
    small.Picture(CodingType::I, Structure::Frame, 0);
    small.SequenceEnd();
    mpeg_test::EncoderFormat chroma444;
    chroma444.chromaFormat = 3;
    MpegTestEncoder large(64, 48, chroma444, 3);
    large.SequenceHeader();
    large.SequenceEnd();
    // The small sequence without its end code (the last four bytes), then the large header.
    std::vector<std::uint8_t> bytes(small.Bytes().begin(), small.Bytes().end() - 4);
    bytes.insert(bytes.end(), large.Bytes().begin(), large.Bytes().end());

    const mpeg_test::DecodedStream expected = mpeg_test::DecodeAll(small.Bytes());
    ASSERT_EQ(expected.frames.size(), 1u);
    mpeg_test::FakeHost host;
    mpeg::MpegMemoryInput input(bytes);
    mpeg::MpegDecoder decoder(&host);
    decoder.SetDecoderDefaults();
    decoder.SetInput(&input);
    decoder.State().storeToSlot = false;
    std::vector<mpeg::DecodedFrame> frames;
    decoder.State().frameObserver = [&](const mpeg::DecodedFrame& f) { frames.push_back(f); };
    mpeg::DetectStreamType(decoder);
    input.Seek(0);
    mpeg::DecodeStream(decoder, 10);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].horizontal_size, 32);
    EXPECT_EQ(frames[0].vertical_size, 32);
    EXPECT_EQ(frames[0].chroma_format, 1);
    EXPECT_EQ(frames[0].width, 32);
    EXPECT_EQ(frames[0].chromaWidth, 16);
    EXPECT_TRUE(std::equal(expected.frames[0].begin(), expected.frames[0].begin() + 32 * 32,
                           frames[0].plane[0]));
}

} // namespace
