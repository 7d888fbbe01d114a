// Streams of the project's test encoder (field pictures, field and 16x8 prediction with chosen
// vectors, both field orders) decoded by our decoder and compared bit for bit with ffmpeg and
// libmpeg2's mpeg2dec: DC-only intra blocks and residual-free predictions leave no room for IDCT
// rounding, so every decoder must give the same bytes.
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "MpegTestEncoder.h"
#include "MpegTestSupport.h"

namespace {

using mpeg_test::CodingType;
using mpeg_test::Motion;
using mpeg_test::MpegTestEncoder;
using mpeg_test::Structure;

constexpr int kWidth = 128;
constexpr int kHeight = 96;

struct EncoderCase {
    const char* name;
    std::function<void(MpegTestEncoder&)> pictures;  // after the sequence and group headers
    int vectorRange = 31;
    bool withMpeg2dec = true;
};

// Both fields of one frame, in the given order.
void FieldPair(MpegTestEncoder& e, CodingType type, int temporalReference, Motion motion, bool topFirst) {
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

const EncoderCase kCases[] = {
    {"frame_pictures_frame_prediction", [](MpegTestEncoder& e) { FramePictures(e, Motion::Frame); }},
    {"frame_pictures_field_prediction", [](MpegTestEncoder& e) { FramePictures(e, Motion::Field); }},
    {"field_pictures_field_prediction", [](MpegTestEncoder& e) { FieldPictures(e, Motion::Field, true); }},
    {"field_pictures_16x8", [](MpegTestEncoder& e) { FieldPictures(e, Motion::Sixteen8, true); }},
    {"field_pictures_bottom_first", [](MpegTestEncoder& e) { FieldPictures(e, Motion::Field, false); }},
    {"field_pictures_bottom_first_16x8", [](MpegTestEncoder& e) { FieldPictures(e, Motion::Sixteen8, false); }},
    // Differences that wrap around the vector range.
    {"field_pictures_16x8_wrapping", [](MpegTestEncoder& e) { FieldPictures(e, Motion::Sixteen8, true); }, 40},
    {"frame_pictures_field_prediction_wrapping", [](MpegTestEncoder& e) { FramePictures(e, Motion::Field); }, 40,
     false},
};

class EncoderReference : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(EncoderReference, BitExactWithFfmpegAndLibmpeg2) {
    if (!mpeg_test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
    MpegTestEncoder encoder(kWidth, kHeight, 2024u);
    encoder.SetVectorRange(GetParam().vectorRange);
    encoder.SequenceHeader();
    encoder.GroupOfPictures();
    GetParam().pictures(encoder);
    encoder.SequenceEnd();

    mpeg_test::TempDir dir;
    const std::string stream = dir.File("e.m2v");
    {
        std::ofstream out(stream, std::ios::binary);
        out.write(reinterpret_cast<const char*>(encoder.Bytes().data()), static_cast<std::streamsize>(encoder.Bytes().size()));
    }
    const std::string yuv = dir.File("ref.yuv");
    ASSERT_EQ(0, mpeg_test::Run("ffmpeg -v error -y -threads 1 -flags +bitexact -idct simple -i " + stream +
                                " -fps_mode passthrough -f rawvideo -pix_fmt yuv420p " + yuv));
    const mpeg_test::DecodedStream ours = mpeg_test::DecodeAll(encoder.Bytes());
    const auto reference = mpeg_test::ReadBytes(yuv);
    constexpr std::size_t kFrameBytes = kWidth * kHeight * 3 / 2;
    // Four frames; ours shows all but the last reference frame.
    ASSERT_EQ(reference.size(), 4 * kFrameBytes);
    ASSERT_EQ(ours.frames.size(), 3u);
    for (std::size_t i = 0; i < ours.frames.size(); ++i)
        EXPECT_TRUE(std::equal(ours.frames[i].begin(), ours.frames[i].end(), reference.begin() + i * kFrameBytes))
            << "ffmpeg, frame " << i;

    if (!GetParam().withMpeg2dec || !mpeg_test::HaveTool("mpeg2dec")) return;
    const std::string pgm = dir.File("ref.pgm");
    ASSERT_EQ(0, mpeg_test::Run("mpeg2dec -o pgmpipe " + stream + " > " + pgm + " 2>/dev/null"));
    std::size_t frames = 0;
    const auto planar = mpeg_test::PgmToPlanar(mpeg_test::ReadBytes(pgm), kWidth, kHeight, frames);
    ASSERT_GE(frames, 3u);
    for (std::size_t i = 0; i < ours.frames.size(); ++i)
        EXPECT_TRUE(std::equal(ours.frames[i].begin(), ours.frames[i].end(), planar.begin() + i * kFrameBytes))
            << "mpeg2dec, frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Streams, EncoderReference, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
