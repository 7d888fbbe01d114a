// mpegseeds: writes the MPEG fuzz seeds that the test encoder makes (field pictures with 16x8,
// field and dual-prime prediction; 4:4:4 with dual prime; MPEG-1 D pictures; a 352x288 group
// of pictures) and a program-stream recording of two groups that ffmpeg encodes with VBI time
// stamps, into a folder, usually fuzz/corpus/mpeg_decoder.
#include <cstdio>
#include <fstream>
#include <string>

#include "mpegtest/MpegRecordingFixture.h"
#include "mpegtest/MpegTestEncoder.h"

namespace {

using mpeg_test::CodingType;
using mpeg_test::EncoderFormat;
using mpeg_test::Motion;
using mpeg_test::MpegTestEncoder;
using mpeg_test::Structure;

bool Save(const MpegTestEncoder& e, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(e.Bytes().data()),
              static_cast<std::streamsize>(e.Bytes().size()));
    return static_cast<bool>(out);
}

MpegTestEncoder FieldPictures() {
    MpegTestEncoder e(64, 64, {}, 1);
    e.SequenceHeader();
    e.GroupOfPictures();
    e.Picture(CodingType::I, Structure::Top, 0);
    e.Picture(CodingType::I, Structure::Bottom, 0);
    e.Picture(CodingType::P, Structure::Top, 2, Motion::Sixteen8);
    e.Picture(CodingType::P, Structure::Bottom, 2, Motion::DualPrime);
    e.Picture(CodingType::B, Structure::Top, 1, Motion::Field);
    e.Picture(CodingType::B, Structure::Bottom, 1, Motion::Sixteen8);
    e.SequenceEnd();
    return e;
}

MpegTestEncoder Chroma444DualPrime() {
    MpegTestEncoder e(32, 32, EncoderFormat{.chromaFormat = 3}, 2);
    e.SequenceHeader();
    e.GroupOfPictures();
    e.Picture(CodingType::I, Structure::Frame, 0);
    e.Picture(CodingType::P, Structure::Frame, 1, Motion::DualPrime);
    e.Picture(CodingType::P, Structure::Frame, 2, Motion::Field);
    e.SequenceEnd();
    return e;
}

MpegTestEncoder Mpeg1DPictures() {
    MpegTestEncoder e(32, 32, EncoderFormat{.mpeg1 = true}, 3);
    e.SequenceHeader();
    e.GroupOfPictures();
    for (int t = 0; t < 3; ++t) e.Picture(CodingType::D, Structure::Frame, t);
    e.SequenceEnd();
    return e;
}

// Several pictures of a camera's size in one stream: I, P and B frame pictures in display
// order 0 3 1 2 6 4 5.
MpegTestEncoder GroupOfCameraPictures() {
    MpegTestEncoder e(352, 288, {}, 4);
    e.SequenceHeader();
    e.GroupOfPictures();
    e.Picture(CodingType::I, Structure::Frame, 0);
    e.Picture(CodingType::P, Structure::Frame, 3);
    e.Picture(CodingType::B, Structure::Frame, 1);
    e.Picture(CodingType::B, Structure::Frame, 2);
    e.Picture(CodingType::P, Structure::Frame, 6);
    e.Picture(CodingType::B, Structure::Frame, 4);
    e.Picture(CodingType::B, Structure::Frame, 5);
    e.SequenceEnd();
    return e;
}

// A ".mpg" recording as the frame source reads it: a program stream of two open groups of six
// pictures, 720x96, each picture with its time stamp.
bool ProgramStreamRecording(const std::string& path) {
    mpeg_test::RecordingSpec spec;
    spec.frames = 12;
    spec.programStream = true;
    spec.gop = 6;
    spec.bFrames = 2;
    spec.height = 96;
    return mpeg_test::MakeRecording(path, spec);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mpegseeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = Save(FieldPictures(), folder + "/es_field_pictures.m2v") &&
                    Save(Chroma444DualPrime(), folder + "/es_444_dual_prime.m2v") &&
                    Save(Mpeg1DPictures(), folder + "/es_mpeg1_d_pictures.m1v") &&
                    Save(GroupOfCameraPictures(), folder + "/es_group_352x288.m2v") &&
                    ProgramStreamRecording(folder + "/ps_two_groups_stamped.mpg");
    return ok ? 0 : 1;
}
